/*
 * Exercises the session handling of db::Database: a session lent by the host through attach() or
 * opened by itself through the connection factory, plus stored procedures and transaction guards
 * on it. The tests run on in-memory SQLite, where each connection has its own data, so a table
 * that is still there proves that its session stayed open.
 */
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/stored_proc.h"

#include <gtest/gtest.h>

namespace {

TEST(Database, AttachAndDetachNeverCloseTheHostsSession) {
    auto host = db::Connection::openSqlite(":memory:");
    host->exec("CREATE TABLE T (A INTEGER)");
    {
        db::Database d("Data_Base");
        d.attach(host.get());
        // The query finds the database by its registered name, whatever the case.
        db::Query q("DATA_BASE");
        q.setSql("SELECT COUNT(*) AS N FROM T");
        q.open();
        d.detach();
        EXPECT_FALSE(q.active());  // datasets close with the database
        EXPECT_FALSE(d.connected());
        // Attached again so that the destructor, and not only detach(), meets a session it must
        // leave open.
        d.attach(host.get());
    }
    EXPECT_EQ(host->scalar("SELECT COUNT(*) FROM T").toInt(), 0);  // still usable
}

TEST(Database, OpensItsOwnSessionAndRunsTheAfterConnectStep) {
    // The factory is shared by the whole process, hence the reset to nullptr at the end.
    db::Database::setConnectionFactory([](const QStringList&) { return db::Connection::openSqlite(":memory:"); });
    db::Database d("Own");
    int ran = 0;
    d.afterConnect = [&](db::Database&) { ++ran; };
    d.setParams(QStringList{"SERVER NAME=x", "Default Company=12"});
    EXPECT_EQ(d.paramValue("DEFAULT COMPANY"), "12");
    d.open();
    EXPECT_EQ(ran, 1);
    d.close();
    auto host = db::Connection::openSqlite(":memory:");
    d.attach(host.get());
    // Attaching a host's session does not run afterConnect: the count stays at the 1 from open().
    EXPECT_EQ(ran, 1);
    db::Database::setConnectionFactory(nullptr);
}

TEST(Database, UnknownAliasFails) { EXPECT_THROW(db::Query("Nowhere"), db::DatabaseError); }

TEST(Database, StoredProceduresByFullNameWithOutputs) {
    auto host = db::Connection::openSqlite(":memory:");
    host->registerProcedure("ZOLVA_FIS.PKG_TESTE.Dobra", [](db::Connection&, db::Params& p) {
        // The procedure itself adds its output parameter, which the caller then reads by name: 21
        // gives 42.
        p.add("RESULTADO", db::ParamDirection::Output).set(p.byName("VALOR").asInteger() * 2);
    });
    db::Database d("Data_Base");
    d.attach(host.get());
    db::StoredProc sp;
    sp.storedProcName = "zolva_fis.pkg_teste.DOBRA";
    sp.bind("valor", 21).execProc();
    EXPECT_EQ(sp.paramByName("resultado").asInteger(), 42);
    // Assigning an unknown name is accepted; the error comes at execProc().
    sp.storedProcName = "ZOLVA.NAO_EXISTE";
    EXPECT_THROW(sp.execProc(), db::DatabaseError);
}

TEST(Database, TransactionGuardRollsBackUnlessCommitted) {
    auto c = db::Connection::openSqlite(":memory:");
    c->exec("CREATE TABLE T (A INTEGER)");
    {
        db::Transaction tx(*c);
        c->exec("INSERT INTO T VALUES (1)");
    }
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM T").toInt(), 0);
    {
        db::Transaction tx(*c);
        c->exec("INSERT INTO T VALUES (1)");
        // Were inner.commit() to end the outer transaction, inTransaction() would already be false
        // before tx.commit().
        db::Transaction inner(*c);  // joins, does not commit by itself
        inner.commit();
        EXPECT_TRUE(c->inTransaction());
        tx.commit();
    }
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

} // namespace
