// The SQLite driver behaves like the ERP's server database where the module relies on it.
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "tests/support/damaged_database.h"

#include <gtest/gtest.h>
#include <cstring>
#include <stdexcept>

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

// A damaged table read inside a function of ours: the engine gives the failure back with the generic code and its
// own text, and the error is still known as damage, explained in Portuguese.
TEST(SqliteBehaviour, DamageReadByAFunctionOfOursIsStillDamage) {
    auto c = memory();
    c->exec("CREATE TABLE T (X)");
    c->exec("CREATE INDEX T_X ON T (X)");
    c->exec("INSERT INTO T VALUES (1)");
    testing_db::damageTable(*c, "T");
    db::Connection* sessao = c.get();
    c->registerFunction("CONTA_T", 0, [sessao](const std::vector<db::Value>&) {
        return sessao->scalar("SELECT COUNT(X) FROM T NOT INDEXED");
    });
    for (const char* sql : {"SELECT COUNT(X) FROM T NOT INDEXED", "SELECT CONTA_T()"}) {
        try {
            c->scalar(sql);
            ADD_FAILURE() << sql;
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.message(), "database disk image is malformed") << sql;
            EXPECT_EQ(e.kind(), db::DatabaseError::Kind::Corrupt) << sql;
            EXPECT_TRUE(e.explanation().startsWith(QStringLiteral("O arquivo do banco de dados está danificado"))) << sql;
        }
    }
    // The function's failure has the generic code: only the text names the damage.
    try {
        c->scalar("SELECT CONTA_T()");
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1);
    }
}

} // namespace

namespace {

// A large value is written a block at a time; a reader that fails, or hands out fewer or more bytes than announced,
// leaves the earlier value in place.
TEST(SqliteBehaviour, BlobIsStreamedAllOrNothing) {
    auto c = memory();
    c->exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, B BLOB)");
    c->exec("INSERT INTO T (ID, B) VALUES (7, X'0102')");
    const QByteArray novo = QByteArray(200000, 'x') + "fim";
    auto leitor = [](const QByteArray& dados, bool falha) {
        return [dados, falha, pos = std::int64_t(0)](char* destino, std::int64_t n) mutable -> std::int64_t {
            if (falha && pos > 70000) throw std::runtime_error("disco");
            const std::int64_t k = std::min<std::int64_t>(n, dados.size() - pos);
            std::memcpy(destino, dados.constData() + pos, static_cast<std::size_t>(k));
            pos += k;
            return k;
        };
    };
    struct Caso {
        const char* nome;
        std::int64_t anunciado;
        bool falha;
    };
    for (const Caso& caso : {Caso{"leitura falha", novo.size(), true}, Caso{"termina antes", novo.size() + 5, false},
                             Caso{"passa do tamanho", novo.size() - 5, false}}) {
        EXPECT_ANY_THROW(c->driver().writeBlob("T", "B", "ID", 7, caso.anunciado, leitor(novo, caso.falha))) << caso.nome;
        EXPECT_EQ(c->scalar("SELECT B FROM T WHERE ID = 7").toBlob(), QByteArray("\x01\x02", 2)) << caso.nome;
        EXPECT_FALSE(c->inTransaction()) << caso.nome;
    }
    EXPECT_EQ(c->driver().writeBlob("T", "B", "ID", 7, novo.size(), leitor(novo, false)), 1);
    EXPECT_EQ(c->scalar("SELECT B FROM T WHERE ID = 7").toBlob(), novo);
    EXPECT_EQ(c->driver().writeBlob("T", "B", "ID", 8, novo.size(), leitor(novo, false)), 0);
}

} // namespace
