/*
 * Gives each test an ERP database of its own without rebuilding the demo data. The data is filled
 * once into a connection in memory, and SQLite's backup interface copies it from there into a
 * fixture's connection or into a template file, which demoFile then copies for each caller.
 */
#include "tests/support/erp_fixture.h"

#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"
#include "platform/db/errors.h"
#include "platform/db/sqlite_driver.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace testing_erp {

namespace {

// The demo database of the test program, built once (its closed months are run and closed by the module, which
// takes a moment) and copied into each fixture's own database.
db::Connection& demoPronta() {
    static std::unique_ptr<db::Connection> demo = [] {
        auto c = erpdb::open(QStringLiteral(":memory:"), QStringLiteral("DEMO"));
        erpdb::demo::fillDemoData(*c);
        return c;
    }();
    return *demo;
}

// The backup interface needs the raw SQLite handle, so any other driver is refused.
sqlite3* handle(db::Connection& c) {
    auto* driver = dynamic_cast<db::SqliteDriver*>(&c.driver());
    if (!driver) throw db::DatabaseError(QStringLiteral("The demo database is not a SQLite database"));
    return driver->handle();
}

void copiaDemo(db::Connection& destino) {
    sqlite3_backup* copia = sqlite3_backup_init(handle(destino), "main", handle(demoPronta()), "main");
    if (!copia) throw db::DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle(destino))));
    // A step of -1 copies all remaining pages at once; only SQLITE_DONE means that the copy is
    // complete.
    const int passo = sqlite3_backup_step(copia, -1);
    // Finishing comes before the check so that the backup object is released on failure too.
    sqlite3_backup_finish(copia);
    if (passo != SQLITE_DONE) throw db::DatabaseError(QStringLiteral("Copy of the demo database failed (%1)").arg(passo));
}

} // namespace

ErpFixture::ErpFixture(bool demoData, const QString& user, const QString& file) {
    conn = erpdb::open(file.isEmpty() ? QStringLiteral(":memory:") : file, user);
    // A named file is opened as it is: demoData has no effect on it.
    if (demoData && file.isEmpty()) copiaDemo(*conn);
    conn->setSessionValue("EMPRESA", db::Value(std::int64_t(1)));
    database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database->attach(conn.get());
}

QString ErpFixture::demoFile(const QString& folder) {
    // Declared before the path because the path's initializer uses it. The folder is removed when
    // the program ends.
    static QTemporaryDir built;
    static const QString original = [] {
        const QString path = QDir(built.path()).filePath(QStringLiteral("erp-demo.db"));
        auto c = erpdb::open(path, QStringLiteral("DEMO"));
        copiaDemo(*c);
        // Moves the write-ahead log into the main file, since only that file is copied below.
        c->driver().execScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
        return path;
    }();
    const QString copy = QDir(folder).filePath(QStringLiteral("erp.db"));
    // QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    if (!QFile::copy(original, copy)) throw std::runtime_error("cannot copy the demo database");
    return copy;
}

ErpFixture::~ErpFixture() {
    // The database holds a plain pointer to the connection, so it has to go first.
    database.reset();
    conn.reset();
}

} // namespace testing_erp
