// The SQLite driver behaves like the ERP's server database where the module relies on it.
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<db::Connection> memory() { return db::Connection::openSqlite(":memory:"); }

TEST(SqliteBehaviour, LikeIsCaseSensitive) {
    auto c = memory();
    EXPECT_EQ(c->scalar("SELECT 'ABC' LIKE 'a%'").toInt(), 0);
    EXPECT_EQ(c->scalar("SELECT 'ABC' LIKE 'A%'").toInt(), 1);
}

TEST(SqliteBehaviour, DoubleQuotedUnknownNameFails) {
    auto c = memory();
    c->exec("CREATE TABLE T (A INTEGER)");
    EXPECT_THROW(c->scalar("SELECT \"NO_SUCH_FIELD\" FROM T"), db::DatabaseError);
}

TEST(SqliteBehaviour, UpperAndLowerKnowAccents) {
    auto c = memory();
    EXPECT_EQ(c->scalar("SELECT UPPER('apuração')").toString(), "APURAÇÃO");
    EXPECT_EQ(c->scalar("SELECT LOWER('ÇÃO')").toString(), "ção");
}

TEST(SqliteBehaviour, EmptyTextIsBoundAsNull) {
    auto c = memory();
    EXPECT_TRUE(c->scalar("SELECT :x", {{"x", QString("")}}).isNull());
}

TEST(SqliteBehaviour, NumberedAndNamedParameters) {
    auto c = memory();
    EXPECT_EQ(c->scalar("SELECT :1 || :A || :a", {{"1", "x"}, {"a", "y"}}).toString(), "xyy");
}

TEST(SqliteBehaviour, OneStatementAtATime) {
    auto c = memory();
    EXPECT_THROW(c->exec("SELECT 1; SELECT 2"), db::DatabaseError);
}

TEST(SqliteBehaviour, FunctionsOfOursAndTheirErrors) {
    auto c = memory();
    c->registerFunction("TWICE", 1, [](const std::vector<db::Value>& a) { return db::Value(a[0].toInt() * 2); });
    c->registerFunction("FAILS", 0, [](const std::vector<db::Value>&) -> db::Value {
        throw core::Error("ORA-20001: falhou");
    });
    EXPECT_EQ(c->scalar("SELECT TWICE(21)").toInt(), 42);
    try {
        c->scalar("SELECT FAILS()");
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), "ORA-20001: falhou");
    }
}

} // namespace
