#include "tests/support/erp_fixture.h"

#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"

namespace testing_erp {

ErpFixture::ErpFixture(bool demoData, const QString& user) {
    conn = erpdb::open(QStringLiteral(":memory:"), user);
    if (demoData) erpdb::demo::fillDemoData(*conn);
    conn->setSessionValue("EMPRESA", db::Value(std::int64_t(1)));
    database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database->attach(conn.get());
}

ErpFixture::~ErpFixture() {
    database.reset();
    conn.reset();
}

} // namespace testing_erp
