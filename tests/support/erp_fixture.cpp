#include "tests/support/erp_fixture.h"

#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace testing_erp {

ErpFixture::ErpFixture(bool demoData, const QString& user, const QString& file) {
    conn = erpdb::open(file.isEmpty() ? QStringLiteral(":memory:") : file, user);
    if (demoData && file.isEmpty()) erpdb::demo::fillDemoData(*conn);
    conn->setSessionValue("EMPRESA", db::Value(std::int64_t(1)));
    database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database->attach(conn.get());
}

QString ErpFixture::demoFile(const QString& folder) {
    static QTemporaryDir built;
    static const QString original = [] {
        const QString path = QDir(built.path()).filePath(QStringLiteral("erp-demo.db"));
        auto c = erpdb::open(path, QStringLiteral("DEMO"));
        erpdb::demo::fillDemoData(*c);
        c->driver().execScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
        return path;
    }();
    const QString copy = QDir(folder).filePath(QStringLiteral("erp.db"));
    QFile::remove(copy);
    if (!QFile::copy(original, copy)) throw std::runtime_error("cannot copy the demo database");
    return copy;
}

ErpFixture::~ErpFixture() {
    database.reset();
    conn.reset();
}

} // namespace testing_erp
