#pragma once
// Damaged databases, for tests: the state a failed disk or an interrupted copy leaves, which the engine itself
// then reports ("database disk image is malformed", "file is not a database").
#include "platform/db/connection.h"

#include <QFile>

namespace testing_db {

/// Damages a table of the session's database (also one in memory): its entry in the schema comes to point at a
/// page of an index, so that every read of the table meets a page of the wrong kind, as on a damaged file.
inline void damageTable(db::Connection& conn, const QString& table) {
    const db::Value page = conn.scalar("SELECT MIN(rootpage) FROM sqlite_master WHERE type = 'index' AND rootpage > 0");
    conn.exec("PRAGMA writable_schema = ON");
    conn.exec("UPDATE sqlite_master SET rootpage = :P WHERE type = 'table' AND name = :T", {{"P", page}, {"T", table}});
    const int version = conn.scalar("PRAGMA schema_version").toInt();
    conn.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    conn.exec("PRAGMA writable_schema = OFF");
}

/// Overwrites `size` bytes of a database file at `offset` with bytes no page holds (the header is the first 100).
inline bool overwriteFile(const QString& file, qint64 offset, qint64 size) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset)) return false;
    return f.write(QByteArray(size, '\xA5')) == size;
}

} // namespace testing_db
