#pragma once
// Settings of the installation (connection credentials, role password): read from the file named by the
// environment variable ZOLVA_SETTINGS, or "zolva.ini" beside the host program. There are no built-in values,
// and no value is ever logged or shown.
//
// The file holds lines "Name=value". The value is everything after the first "=" exactly as written, blanks,
// commas, semicolons and backslashes included; only the line end is not part of it. Names are matched without
// regard to letter case and blanks around them. Lines starting with ";" or "#" are comments; a line "[General]"
// may head the settings, and lines under any other "[section]" are not read. A line ends at LF, CR LF or a lone
// CR. The file is UTF-8, or Latin-1 when it is not valid UTF-8, or UTF-16 (with or without its byte-order mark).
// Only a regular file of at most 64 KB is read: a folder, a device or a named pipe at the name is refused at once.
#include <QString>

namespace data {

/// The setting's value as written in the file.
/// @throws core::Error naming the file and what is wrong with it (missing, not a regular file, unreadable, too
/// large, not text, empty, no such setting), never a value.
QString installationSetting(const QString& key);

/// The settings file in use.
QString installationSettingsFile();

} // namespace data
