// Amount fields formatted by the query instead of the engine: which result columns are taken out of a statement,
// and that the query then gives every value the text the engine's function gave it.
#include "data/linha_arquivo.h"
#include "efd/formatos_colunas.h"
#include "efd/leitura_sql.h"
#include "erpdb/erpdb.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatosColunas, TakesOutOnlyPlainResultColumnsOfOneSelect) {
    const struct {
        const char* sql;
        const char* esperado;  // null: unchanged
        const char* colunas;   // name:places:T(runcated)/R(ounded), blank-separated
    } casos[] = {
        {"SELECT 'X' AS REG, /*PRG# 1*/\n  FORMATA_VALOR_TRUNC(A.V, 2) AS VL, FORMATA_VALOR(SUM(A.W) + 1, 4) AS W4,\n"
         "  '#FIM#' AS delimitador_fim FROM A",
         "SELECT 'X' AS REG, /*PRG# 1*/\n  A.V AS VL, SUM(A.W) + 1 AS W4,\n  '#FIM#' AS delimitador_fim FROM A",
         "VL:2:T W4:4:R"},
        // Inside a common table, a subquery or a CASE: the engine's.
        {"WITH C AS (SELECT FORMATA_VALOR(V, 2) AS F FROM A) SELECT C.F AS VL, "
         "CASE WHEN 1 THEN FORMATA_VALOR(2, 2) END AS X, (SELECT FORMATA_VALOR(V, 2) FROM A) AS Y FROM C",
         nullptr, ""},
        {"WITH C AS (SELECT V FROM A) SELECT FORMATA_VALOR(C.V, 2) AS VL FROM C", "WITH C AS (SELECT V FROM A) SELECT C.V AS VL FROM C",
         "VL:2:R"},
        // The name used again (an ORDER BY of the text), another expression around the call, places not a number.
        {"SELECT FORMATA_VALOR(V, 2) AS VL FROM A ORDER BY VL", nullptr, ""},
        {"SELECT FORMATA_VALOR(V, 2) || 'x' AS VL, FORMATA_VALOR(V, 2) + FORMATA_VALOR(W, 2) AS S FROM A", nullptr, ""},
        {"SELECT FORMATA_VALOR(V, :N) AS VL FROM A", nullptr, ""},
        {"SELECT FORMATA_VALOR(REPLACE(V, ',', '.'), 2) AS VL FROM A", "SELECT REPLACE(V, ',', '.') AS VL FROM A",
         "VL:2:R"},
        // No plain query: a compound, DISTINCT, a statement that writes.
        {"SELECT FORMATA_VALOR(V, 2) AS VL FROM A UNION ALL SELECT '1' FROM B", nullptr, ""},
        {"SELECT DISTINCT FORMATA_VALOR(V, 2) AS VL FROM A", nullptr, ""},
        {"INSERT INTO B SELECT FORMATA_VALOR(V, 2) AS VL FROM A", nullptr, ""},
        // Quotes, comments and an unclosed text do not confuse the reading.
        {"SELECT 'a, FROM (' AS T, FORMATA_VALOR(V, 2) AS VL -- , FROM\n FROM A", "SELECT 'a, FROM (' AS T, V AS VL -- , FROM\n FROM A",
         "VL:2:R"},
        {"SELECT 'a AS T, FORMATA_VALOR(V, 2) AS VL FROM A", nullptr, ""},
    };
    for (const auto& c : casos) {
        const efd::ConsultaFormatada r = efd::separaFormatos(QString::fromUtf8(c.sql));
        EXPECT_EQ(r.sql, QString::fromUtf8(c.esperado ? c.esperado : c.sql)) << c.sql;
        QStringList colunas;
        for (const auto& f : r.colunas)
            colunas << QStringLiteral("%1:%2:%3").arg(f.nome).arg(f.formato.places).arg(f.formato.truncated ? "T" : "R");
        EXPECT_EQ(colunas.join(' '), QString::fromUtf8(c.colunas)) << c.sql;
    }
}

TEST(LeituraSql, OrderByOfTheOuterLevelOnly) {
    const struct {
        const char* sql;
        bool ordenada;
    } casos[] = {
        {"SELECT A FROM T ORDER BY A", true},
        {"WITH C AS (SELECT A FROM T ORDER BY A) SELECT A FROM C", false},
        {"SELECT ROW_NUMBER() OVER (ORDER BY A) AS N FROM T", false},
        {"SELECT A FROM T -- ORDER BY A\n", false},
        {"SELECT 'ORDER BY' AS A FROM T", false},
        {"SELECT A FROM T\n order\n  by A DESC", true},
    };
    for (const auto& c : casos) EXPECT_EQ(efd::LeituraSql(QString::fromUtf8(c.sql)).ordenada(), c.ordenada) << c.sql;
}

// Every kind of value the engine may hand over, each format: the line and the field's value from the statement
// without the functions are those of the statement with them, read from the engine and from the values.
TEST(FormatosColunas, QueryGivesTheTextOfTheEnginesFunction) {
    auto conn = db::Connection::openSqlite(QStringLiteral(":memory:"));
    erpdb::registerEfdCode(*conn);
    db::Database database(QStringLiteral("Data_Base"));
    database.attach(conn.get());
    conn->exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, N NUMBER(15,2), X)");
    const char* valores[] = {"NULL", "0", "-0.0", "12", "-7", "999999999", "1000000000", "-12345678901", "12.5", "0.005",
                             "-0.005", "2.675", "0.1 + 0.2", "0.7 + 0.1", "1.0 / 3", "123456789.125", "1e-7", "1e20",
                             "-1e300", "'12.345'", "'12,345'", "'abc'", "''", "9223372036854775807"};
    int id = 0;
    for (const char* v : valores) conn->exec(QStringLiteral("INSERT INTO T VALUES (%1, %2, %2)").arg(++id).arg(QString::fromUtf8(v)));
    for (const char* funcao : {"FORMATA_VALOR", "FORMATA_VALOR_TRUNC"}) {
        for (int casas : {0, 2, 4, 5, 7}) {
            const QString sql = QStringLiteral("SELECT 'X' AS REG, %1(N, %2) AS A, %1(X, %2) AS B, %1(X * 3, %2) AS C,\n"
                                               "       '#FIM#' AS delimitador_fim, ID FROM T ORDER BY ID")
                                    .arg(QString::fromLatin1(funcao))
                                    .arg(casas);
            const efd::ConsultaFormatada f = efd::separaFormatos(sql);
            ASSERT_EQ(f.colunas.size(), 3) << sql.toStdString();
            for (bool motor : {false, true}) {
                db::Query antes(database), depois(database);
                antes.setSql(sql);
                depois.setSql(f.sql);
                for (const auto& c : f.colunas) depois.setFixedFormat(c.nome, c.formato);
                for (db::Query* q : {&antes, &depois}) {
                    q->setUniDirectional(motor);
                    q->setDeferredThrough(QStringLiteral("delimitador_fim"));
                    q->open();
                }
                for (; !antes.eof(); antes.next(), depois.next()) {
                    ASSERT_FALSE(depois.eof());
                    const QString onde = QStringLiteral("%1 %2 row %3 %4")
                                             .arg(funcao).arg(casas).arg(antes.fieldByName("ID").asInteger()).arg(motor);
                    // Half the rows read a value before the line, half only the line.
                    if (antes.fieldByName("ID").asInteger() % 2 == 0)
                        for (const char* c : {"A", "B", "C"})
                            EXPECT_EQ(depois.fieldByName(c).value(), antes.fieldByName(c).value()) << onde.toStdString() << c;
                    EXPECT_EQ(MontaLinhaRegistro(depois, 0), MontaLinhaRegistro(antes, 0)) << onde.toStdString();
                }
                EXPECT_TRUE(depois.eof());
            }
        }
    }
    database.detach();
}

} // namespace
