/*
 * Packs a file's position and a line within it into one int, and unpacks that number for messages.
 */
#include "sources.h"

#include <vector>

namespace soapgen {

namespace {

/// No description file comes near this many lines.
constexpr int kLinesPerFile = 1000000;

std::vector<std::string>& files() {
    static std::vector<std::string> list;
    return list;
}

} // namespace

int addSource(const std::string& path) {
    files().push_back(path);
    return int(files().size() - 1) * kLinesPerFile;
}

std::string where(int line) {
    const int index = line / kLinesPerFile;
    const std::string file = index < int(files().size()) ? files()[index] : std::string("?");
    return file + ":" + std::to_string(line % kLinesPerFile);
}

} // namespace soapgen
