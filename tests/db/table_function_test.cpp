// Table functions: a function of ours read in the FROM clause with its arguments, as the ERP's stored packages
// offer them.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

// Rows FROM..TO (TO defaults to FROM + 2), with the square of each number and a label.
class Numeros : public db::RowSource {
public:
    // Starts one below the first number because next() increments before it compares: 7 to 7
    // starts at 6 and gives one row, while 5 to 4 starts at 4, steps to 5 and ends at once.
    Numeros(std::int64_t from, std::int64_t to) : n_(from - 1), to_(to) {}
    bool next() override { return ++n_ <= to_; }
    // The indexes follow the order of the column list given at registration; an index other than 0
    // or 1 yields the label.
    db::Value column(int i) const override {
        if (i == 0) return db::Value(n_);
        if (i == 1) return db::Value(n_ * n_);
        return db::Value(QStringLiteral("n%1").arg(n_));
    }

private:
    std::int64_t n_, to_;
};

class TableFunctionTest : public ::testing::Test {
protected:
    void SetUp() override {
        conn = db::Connection::openSqlite(":memory:");
        db::TableFunction fn;
        fn.columns = [] { return QStringList{"N INTEGER", "QUADRADO INTEGER", "ROTULO VARCHAR"}; };
        fn.arguments = 2;
        // Runs with the call's arguments and returns the rows to read. A trailing argument left
        // out arrives as null, so PPL_NUMEROS(1) covers 1 to 3; a null first argument throws, and
        // that message has to reach whoever ran the SQL.
        fn.open = [](const std::vector<db::Value>& a) -> std::unique_ptr<db::RowSource> {
            if (a[0].isNull()) throw db::DatabaseError(QStringLiteral("ORA-06550: primeiro argumento nulo"));
            const std::int64_t from = a[0].toInt();
            return std::make_unique<Numeros>(from, a[1].isNull() ? from + 2 : a[1].toInt());
        };
        conn->registerTableFunction("PPL_NUMEROS", fn);
        conn->exec("CREATE TABLE T (N INTEGER)");
        conn->exec("INSERT INTO T VALUES (2), (3), (9)");
        database.attach(conn.get());
    }
    std::unique_ptr<db::Connection> conn;
    // Destroyed before conn, which it refers to without owning.
    db::Database database{"Data_Base"};
};

// The range 1 to 4 gives four rows and squares adding up to 30; without :B it ends at 3 and the
// sum is 14. In the join only 2 and 3 of T fall inside the range, since 9 lies beyond it, leaving
// 4 + 9.
TEST_F(TableFunctionTest, ArgumentsBoundByNameAndLeftOutAtTheEnd) {
    struct Caso {
        const char* sql;
        std::int64_t linhas, soma;
    } casos[] = {
        {"SELECT COUNT(*), SUM(QUADRADO) FROM PPL_NUMEROS(:A, :B)", 4, 1 + 4 + 9 + 16},
        {"SELECT COUNT(*), SUM(QUADRADO) FROM PPL_NUMEROS(:A)", 3, 1 + 4 + 9},
        {"SELECT COUNT(*), SUM(F.QUADRADO) FROM T JOIN PPL_NUMEROS(:A, :B) F ON F.N = T.N", 2, 4 + 9},
    };
    for (const Caso& c : casos) {
        db::Query q;
        q.setSql(QString::fromLatin1(c.sql));
        // Goes through the parameters the text really has, so the statement without :B needs no
        // special case.
        for (db::Param& p : q.params()) p.set(p.name.toUpper() == "A" ? db::Value(1) : db::Value(4));
        q.open();
        EXPECT_EQ(q.field(0).asInteger(), c.linhas) << c.sql;
        EXPECT_EQ(q.field(1).asInteger(), c.soma) << c.sql;
    }
}

TEST_F(TableFunctionTest, EmptyRangeGivesNoRowsAndAFailureReachesTheCaller) {
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM PPL_NUMEROS(5, 4)").toInt(), 0);
    EXPECT_EQ(conn->scalar("SELECT ROTULO FROM PPL_NUMEROS(7, 7)").toString(), "n7");
    try {
        conn->scalar("SELECT COUNT(*) FROM PPL_NUMEROS(NULL, 3)");
        FAIL() << "no error";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("primeiro argumento nulo")) << e.message().toStdString();
    }
}

} // namespace

namespace {

TEST_F(TableFunctionTest, DeclaredOrderSparesTheSortButKeepsTheRows) {
    db::TableFunction fn;
    fn.columns = [] { return QStringList{"N INTEGER", "QUADRADO INTEGER", "ROTULO VARCHAR"}; };
    fn.arguments = 2;
    // Promises that rows arrive in ascending N, which holds because Numeros only counts upwards. A
    // source that broke this order could give wrong results wherever the engine relies on it to
    // skip a sort.
    fn.orderedBy = {"N"};
    fn.open = [](const std::vector<db::Value>& a) -> std::unique_ptr<db::RowSource> {
        return std::make_unique<Numeros>(a[0].toInt(), a[1].toInt());
    };
    conn->registerTableFunction("PPL_ORDENADOS", fn);
    EXPECT_EQ(conn->scalar("SELECT GROUP_CONCAT(N) FROM (SELECT N FROM PPL_ORDENADOS(3, 6) ORDER BY N)").toString(),
              "3,4,5,6");
    // The declared order is ascending only, so descending N, like the label below, must still come
    // out properly sorted.
    EXPECT_EQ(conn->scalar("SELECT GROUP_CONCAT(N) FROM (SELECT N FROM PPL_ORDENADOS(3, 6) ORDER BY N DESC)").toString(),
              "6,5,4,3");
    // The labels n3 to n6 have one digit each, so their text order agrees with the numeric one.
    EXPECT_EQ(conn->scalar("SELECT GROUP_CONCAT(N) FROM (SELECT N FROM PPL_ORDENADOS(3, 6) ORDER BY ROTULO DESC)")
                  .toString(),
              "6,5,4,3");
}

} // namespace
