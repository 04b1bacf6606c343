#pragma once
// A private in-memory ERP database (schema, stored code, optionally the demo data) attached under the alias
// "Data_Base", as the module sees it after DBSync.
#include "platform/db/database.h"

#include <memory>

namespace testing_erp {

struct ErpFixture {
    explicit ErpFixture(bool demoData = true, const QString& user = QStringLiteral("DEMO"));
    ~ErpFixture();
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;  // alias "Data_Base"
};

} // namespace testing_erp
