#pragma once
// The engine's locks on a database file belong to the session that took them, whatever else the process does.
//
// The engine takes its locks with the system's record locks, which belong to the process: closing any
// descriptor of the file, anywhere in the process (a file dialog that reads the file to guess its type, a
// library that checks it), drops every lock the process holds on it. Another session then believes it is alone:
// it takes the write-ahead files away, and what this session commits next is lost. Here the engine's files are
// locked through one open file description per file, kept while the engine has the file open; such locks go
// only when that description is closed, and they conflict with the locks of other processes exactly as before.

namespace db {

/// Routes the engine's file locks through the descriptions above; idempotent, done before the first database
/// is opened.
void installFileLocks();

} // namespace db
