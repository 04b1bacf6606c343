#pragma once
// A private in-memory ERP database (schema, stored code, optionally the demo data) attached under the alias
// "Data_Base", as the module sees it after DBSync.
#include "platform/db/database.h"

#include <memory>

namespace testing_erp {

struct ErpFixture {
    /// On a private in-memory database, or on the database file `file` when one is given (demoData then does
    /// not apply: the file holds what it holds).
    explicit ErpFixture(bool demoData = true, const QString& user = QStringLiteral("DEMO"), const QString& file = QString());
    /// A new copy, in `folder`, of a demo database file built once per test program; another session may open it
    /// at the same time (erpdb::open).
    static QString demoFile(const QString& folder);
    ~ErpFixture();
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;  // alias "Data_Base"
};

} // namespace testing_erp
