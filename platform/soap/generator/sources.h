#pragma once
// The files a description is read from: the model itself and the files it includes. A line number
// of the parsed model carries its file: each file's lines are numbered from its own base, so
// `where` can name the file and the line within it for a message.
#include <string>

namespace soapgen {

/// Records a file read for the model and returns the base of its line numbers (0 for the first).
int addSource(const std::string& path);
/// "path:line" of a line number of the model.
std::string where(int line);

} // namespace soapgen
