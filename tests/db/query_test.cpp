/*
 * Runs db::Query against a small in-memory SQLite table and checks how parameters are matched, how
 * column values are typed and formatted, how edits are held and how errors are worded. The fixture
 * builds a new connection with two rows for each test and attaches it to a db::Database, which a
 * query reaches either by reference or by name. A query then goes from setSql through its
 * parameter values to open or execSQL, and results are read back from the query or straight from
 * the connection.
 */
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        conn = db::Connection::openSqlite(":memory:");
        conn->exec("CREATE TABLE NOTA (ID INTEGER PRIMARY KEY, NOME VARCHAR(40), VALOR NUMBER(15,2), "
                   "DATA DATE, FOTO BLOB)");
        conn->exec("INSERT INTO NOTA VALUES (1, 'Ana', 10.5, '2024-05-17', NULL), (2, 'Bia', 3, '2024-06-01', NULL)");
        database.attach(conn.get());
    }
    std::unique_ptr<db::Connection> conn;
    // Declared after conn, so it is destroyed first, while the connection it was given as a raw
    // pointer still exists.
    db::Database database{"Data_Base"};
};

TEST_F(QueryTest, RepeatedParameterInMixedCaseTakesOneValue) {
    db::Query q("data_base");
    // All three spellings must take the one value: with 1 the second condition reads 1 * 2 = 1 +
    // 1, so the row is found only if no placeholder is left without it.
    q.setSql(QStringList{"SELECT NOME FROM NOTA", "WHERE ID = :Id AND ID * 2 = :ID + :id"});
    ASSERT_EQ(q.params().count(), 1);
    q.paramByName("ID").set(1);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("nome").asString(), "Ana");
}

TEST_F(QueryTest, TypedValuesComeBackTyped) {
    db::Query q(database);
    q.setSql("SELECT ID, NOME, VALOR, DATA FROM NOTA ORDER BY ID");
    q.open();
    EXPECT_EQ(q.fieldByName("ID").dataType(), db::FieldType::Integer);
    EXPECT_EQ(q.fieldByName("VALOR").dataType(), db::FieldType::Float);
    EXPECT_EQ(q.fieldByName("DATA").asDate(), QDate(2024, 5, 17));
    // Text form is day/month/year with a decimal comma, unlike the ISO date and the point used in
    // the SQL.
    EXPECT_EQ(q.fieldByName("DATA").asString(), "17/05/2024");
    EXPECT_EQ(q.fieldByName("VALOR").asString(), "10,5");
    q.next();
    EXPECT_EQ(q.fieldByName("VALOR").asFloat(), 3.0);
    q.next();
    EXPECT_TRUE(q.eof());
}

// A read hands out the value of a column's previous text again while the text repeats: runs of one text, a
// change, a return to an earlier text, a date column and an edit of a shared value must all read right.
TEST_F(QueryTest, RepeatedTextsReadAsTheirOwnValues) {
    // With the fixture's rows, NOME runs Ana, Bia, Bia, Ana, Ana, Ána: a repeat, a return and a
    // near match. The NULL date in row 6 reads as empty text, hence the trailing space expected
    // below.
    conn->exec("INSERT INTO NOTA VALUES (3, 'Bia', 1, '2024-06-01', NULL), (4, 'Ana', 1, '2024-06-01', NULL), "
               "(5, 'Ana', 1, '2024-06-02', NULL), (6, 'Ána', 1, NULL, NULL)");
    db::Query q(database);
    q.setSql("SELECT NOME, DATA FROM NOTA ORDER BY ID");
    q.setCachedUpdates(true);
    for (int vez = 0; vez < 2; ++vez) {  // the second time on the same prepared statement
        q.close();
        q.open();
        QStringList lidos;
        for (q.first(); !q.eof(); q.next()) lidos << q["NOME"].asString() + " " + q["DATA"].asString();
        EXPECT_EQ(lidos, (QStringList{"Ana 17/05/2024", "Bia 01/06/2024", "Bia 01/06/2024", "Ana 01/06/2024",
                                      "Ana 02/06/2024", QString::fromUtf8("Ána ")}));
    }
    q.first();
    // Row 2 is edited because row 3 holds the same text; changing a shared value in place would
    // show up there as well.
    q.next();
    q.edit();
    q["NOME"].setValue(db::Value("Bea"));
    q.post();
    q.next();
    EXPECT_EQ(q["NOME"].asString(), "Bia");  // the row that shared the text keeps it
}

TEST_F(QueryTest, BindsEveryType) {
    db::Query q(database);
    q.setSql("INSERT INTO NOTA VALUES (:ID, :NOME, :VALOR, :DATA, :FOTO)");
    // An empty db::Value binds NULL, and the lower-case names must match the upper-case
    // placeholders.
    q.bind("id", 3).bind("nome", db::Value()).bind("valor", 0.29).bind("data", QDate(2024, 2, 29));
    q.bind("foto", QByteArray("\x01\x02", 2));
    q.execSQL();
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_TRUE(conn->scalar("SELECT NOME IS NULL FROM NOTA WHERE ID = 3").toBool());
    EXPECT_EQ(conn->scalar("SELECT DATA FROM NOTA WHERE ID = 3").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(conn->scalar("SELECT length(FOTO) FROM NOTA WHERE ID = 3").toInt(), 2);
}

TEST_F(QueryTest, MissingParameterValueFails) {
    db::Query q(database);
    q.setSql("SELECT * FROM NOTA WHERE ID = :ID");
    // A parameter that was never given a value is an error on open, not a NULL that would quietly
    // match no rows.
    EXPECT_THROW(q.open(), db::DatabaseError);
}

TEST_F(QueryTest, NewTextKeepsValuesOfNamesThatStay) {
    db::Query q(database);
    q.setSql("SELECT * FROM NOTA WHERE ID = :ID");
    q.bind("ID", 2);
    // The value 2 bound earlier must survive the new text, since the name still occurs in it,
    // though in another case and after an SQL comment.
    q.setSql(QStringList{"SELECT * FROM NOTA", "/* Clausula WHERE */", "WHERE ID = :id"});
    q.open();
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Bia");
}

TEST_F(QueryTest, OneWayReadingKeepsOnlyTheCurrentRow) {
    db::Query q(database);
    q.setUniDirectional(true);
    q.setSql("SELECT ID FROM NOTA ORDER BY ID");
    q.open();
    std::vector<int> ids;
    // Starts without first(), as open already stands on the first row; going back to it takes the
    // close and open below.
    for (; !q.eof(); q.next()) ids.push_back(static_cast<int>(q.fieldByName("ID").asInteger()));
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    q.close();
    q.open();  // the prepared statement is reused
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 1);
}

TEST_F(QueryTest, UnknownFieldNamesTheField) {
    db::Query q(database);
    // The query's name becomes the prefix of the error message checked below.
    q.name = "Q_Nota";
    q.setSql("SELECT ID FROM NOTA");
    q.open();
    try {
        q.fieldByName("XYZ");
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), "Q_Nota: Field 'XYZ' not found");
    }
}

// An expression's column whose first rows hold whole amounts (ROUND of 150,00 gives 150) still holds cents: read
// after them, typed into it and computed into it, on a fresh open and on a reopen of the same statement.
TEST_F(QueryTest, ComputedAmountHoldsCentsWhateverItsFirstRowHolds) {
    conn->exec("INSERT INTO NOTA VALUES (3, 'Cid', 28.53, '2024-06-02', NULL)");
    db::Query q(database);
    // SALDO reads 150, 3 and 28.53, so only the last row shows a fraction, while CODIGO is whole
    // in each row and must remain an integer column.
    q.setSql("SELECT ID, CASE WHEN ID = 1 THEN 150 ELSE VALOR END AS SALDO, VALOR * 0 AS USADO, ID * 1 AS CODIGO "
             "FROM NOTA ORDER BY ID");
    q.setCachedUpdates(true);
    for (int vez = 0; vez < 2; ++vez) {
        q.close();
        q.open();
        q.last();
        EXPECT_DOUBLE_EQ(q["SALDO"].asFloat(), 28.53) << vez;
        q.edit();
        // Copied before SALDO is overwritten, so USADO must keep 28.53 when SALDO becomes 18.53.
        q["USADO"].setValue(q["SALDO"].value());  // every row read 0 here before
        q["SALDO"].setValue(db::Value(QStringLiteral("18,53")));
        q.post();
        EXPECT_DOUBLE_EQ(q["USADO"].asFloat(), 28.53) << vez;
        EXPECT_DOUBLE_EQ(q["SALDO"].asFloat(), 18.53) << vez;
        q.first();
        q.edit();
        q["USADO"].setValue(12.34);
        q["CODIGO"].setValue(7);
        q.post();
        EXPECT_DOUBLE_EQ(q["USADO"].asFloat(), 12.34) << vez;
        EXPECT_EQ(q["CODIGO"].value().type(), db::FieldType::Integer) << "a whole number stays whole";
        // Drops the pending edits, so the second pass starts again from what the database holds.
        q.cancelUpdates();
    }
}

} // namespace
