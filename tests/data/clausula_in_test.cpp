/*
 * Stores values of several types under key 7 through InsereClausulaIn, then reads CLAUSULA_IN back
 * by SQL to see which column took each value and that LimpaClausulaIn removes them. A second test
 * opens two sessions on one database file and checks that each works on its own rows.
 */
#include "platform/core/errors.h"
#include "data/clausula_in.h"
#include "erpdb/erpdb.h"
#include "tests/support/erp_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ClausulaIn, EachTypeGoesToItsColumnTyped) {
    testing_erp::ErpFixture erp(false);
    LimpaClausulaIn(7);
    InsereClausulaIn(7, 12);
    InsereClausulaIn(7, 0.29);
    InsereClausulaIn(7, QDate(2024, 5, 17));
    InsereClausulaIn(7, "0500");
    EXPECT_THROW(InsereClausulaIn(7, true), core::Error);
    EXPECT_THROW(InsereClausulaIn(7, db::Value()), core::Error);
    auto& c = *erp.conn;
    // Six inserts were tried, but the boolean and the null threw and left no row, so four remain.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM CLAUSULA_IN WHERE CHAVE = 7").toInt(), 4);
    EXPECT_EQ(c.scalar("SELECT SUM(NUMERO) FROM CLAUSULA_IN WHERE CHAVE = 7").toDouble(), 12.29);
    EXPECT_EQ(c.scalar("SELECT typeof(NUMERO) FROM CLAUSULA_IN WHERE NUMERO = 12").toString(), "integer");
    EXPECT_EQ(c.scalar("SELECT DATA FROM CLAUSULA_IN WHERE DATA IS NOT NULL").toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(c.scalar("SELECT CARACTER FROM CLAUSULA_IN WHERE CARACTER IS NOT NULL").toString(), "0500");
    LimpaClausulaIn(7);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM CLAUSULA_IN").toInt(), 0);
}

TEST(ClausulaIn, TwoSessionsNeverSeeEachOthersRows) {
    QTemporaryDir dir;
    QString path = dir.filePath("erp.db");
    auto a = erpdb::open(path, "DEMO");
    auto b = erpdb::open(path, "DEMO");
    a->exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)");
    b->exec("INSERT INTO CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20)");
    // Both sessions use key 1 in the same file, so shared rows would sum to 30 here.
    EXPECT_EQ(a->scalar("SELECT SUM(NUMERO) FROM CLAUSULA_IN WHERE CHAVE = 1").toInt(), 10);
    b->exec("DELETE FROM CLAUSULA_IN WHERE CHAVE = 1");
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM CLAUSULA_IN").toInt(), 1);
}

} // namespace
