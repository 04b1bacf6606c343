// A query keeps the rows it reads compact and makes each cell when it is read: every cell must read back as the
// one-way reading (which keeps the row as values) gives it, type and bits included, whatever form its column
// ends up in: scaled numbers that need more places or outgrow them, reals no scale holds, texts repeated and
// unique (past the point where a column stops sharing them), dates, blobs, columns whose kind changes on the way.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Coluna {
    const char* nome;
    const char* expressao;  // over I (1 to 6000) and the declared columns of T
};

const Coluna kColunas[] = {
    {"INTEIRO", "I"},
    {"GRANDE", "I * 1000000000000"},
    {"EXTREMOS", "CASE WHEN I = 5000 THEN 9223372036854775807 WHEN I = 5001 THEN -9223372036854775807 - 1 ELSE I END"},
    {"CENTAVOS", "ROUND(I * 1.01, 2)"},
    {"DECLARADO", "V"},
    {"MAIS_CASAS", "CASE WHEN I % 2 = 0 THEN I * 0.5 WHEN I > 3000 THEN I * 0.000001 ELSE I * 0.0001 + 0.01 END"},
    {"TERCOS", "CASE WHEN I < 10 THEN I * 0.25 ELSE I / 3.0 END"},
    {"INTEIRO_DEPOIS_REAL", "CASE WHEN I < 100 THEN I ELSE I + 0.25 END"},
    {"ESTOURA_ESCALA", "CASE WHEN I = 10 THEN 0.5 WHEN I = 20 THEN 9223372036854775000 ELSE I END"},
    {"GRANDE_E_CASAS", "CASE WHEN I = 1 THEN 12345678901234.5 WHEN I = 2 THEN 0.001 ELSE I END"},
    {"EXTREMOS_REAIS", "CASE I WHEN 7 THEN -0.0 WHEN 8 THEN 9e999 WHEN 9 THEN -9e999 WHEN 11 THEN 1e300 "
                       "WHEN 12 THEN 5e-324 ELSE -I * 0.01 - 0.005 END"},
    {"REPETIDO", "R"},
    {"UNICO", "N"},
    {"ACENTOS_E_NULOS", "CASE WHEN I % 3 = 0 THEN NULL WHEN I % 7 = 0 THEN '' ELSE 'Ação ' || (I % 5000) END"},
    {"DATA", "D"},
    {"DATA_HORA", "DT"},
    {"BLOB", "CASE WHEN I % 100 = 0 THEN X'00FF01' END"},
    {"NUMERO_DEPOIS_TEXTO", "CASE WHEN I < 3000 THEN I ELSE 'T' || I END"},
    {"TEXTO_DEPOIS_NUMERO", "CASE WHEN I < 3000 THEN 'T' || I ELSE I * 1.5 END"},
    {"DATA_DEPOIS_TEXTO", "CASE WHEN I < 3000 THEN D ELSE 'sem data' END"},
    {"NULO", "NULL"},
    {"NULO_ATE_4000", "CASE WHEN I > 4000 THEN I * 0.01 END"},
};

class LinhasCompactas : public ::testing::Test {
protected:
    void SetUp() override {
        conn = db::Connection::openSqlite(":memory:");
        conn->exec("CREATE TABLE T (I INTEGER PRIMARY KEY, V NUMBER(15,2), D DATE, DT DATETIME, N VARCHAR(20), "
                   "R VARCHAR(20))");
        conn->exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 6000) "
                   "INSERT INTO T SELECT I, CASE WHEN I % 4 THEN I * 2.35 END, DATE('2027-01-01', '+' || (I % 400) "
                   "|| ' days'), CASE WHEN I % 50 = 0 THEN '2027-01-02 10:11:12' END, 'Nota ' || I, "
                   "'Item ' || (I % 8) FROM N");
        database.attach(conn.get());
    }
    QString select() const {
        QStringList colunas;
        for (const Coluna& c : kColunas) colunas << QStringLiteral("%1 AS %2").arg(c.expressao, c.nome);
        return "SELECT " + colunas.join(", ") + " FROM T ORDER BY I";
    }
    std::unique_ptr<db::Connection> conn;
    db::Database database{"Data_Base"};
};

bool mesmo(const db::Value& a, const db::Value& b) {
    if (a.type() != b.type() || a.isNull() != b.isNull()) return false;
    if (a.type() == db::FieldType::Float) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b && a.toString() == b.toString();
}

TEST_F(LinhasCompactas, EveryCellReadsAsTheOneWayReadingGivesIt) {
    db::Query umSentido(database);
    umSentido.setUniDirectional(true);
    umSentido.setSql(select());
    std::vector<std::vector<db::Value>> esperado;
    for (umSentido.open(); !umSentido.eof(); umSentido.next()) esperado.push_back(umSentido.recordValues());
    ASSERT_EQ(esperado.size(), 6000u);

    db::Query q(database);
    q.setSql(select());
    q.open();
    ASSERT_EQ(q.recordCount(), 6000);
    for (int f = 0; f < q.fieldCount(); ++f) {
        SCOPED_TRACE(kColunas[f].nome);
        EXPECT_EQ(q.fieldDef(f).type, umSentido.fieldDef(f).type);
        int diferentes = 0;
        for (int r = 0; r < 6000; ++r) {
            const db::Value& lido = q.valueAt(r, f);
            if (!mesmo(lido, esperado[std::size_t(r)][std::size_t(f)]) && ++diferentes <= 3)
                ADD_FAILURE() << "row " << r << ": " << lido.toSqlText().toStdString() << " (type "
                              << int(lido.type()) << "), expected "
                              << esperado[std::size_t(r)][std::size_t(f)].toSqlText().toStdString() << " (type "
                              << int(esperado[std::size_t(r)][std::size_t(f)].type()) << ")";
        }
        EXPECT_EQ(diferentes, 0);
    }
    // Walking the rows gives the same cells as reading them in place.
    int r = 0;
    for (q.first(); !q.eof(); q.next(), ++r)
        ASSERT_TRUE(mesmo(q.value(12), esperado[std::size_t(r)][12])) << r;
}

// An edited row leaves the compact form with its values; cancelling, reverting and locating still see the rows
// as read.
TEST_F(LinhasCompactas, EditedRowsKeepTheirValuesAndTheOthersTheirs) {
    db::Query q(database);
    q.setSql(select());
    q.setCachedUpdates(true);
    q.open();
    ASSERT_TRUE(q.locate("UNICO", db::Value("Nota 4500")));
    EXPECT_EQ(q.recNo(), 4499);
    q.edit();
    q.fieldByName("CENTAVOS").setValue(db::Value(1.23));
    q.fieldByName("UNICO").setValue(db::Value("mudou"));
    q.post();
    EXPECT_EQ(q.fieldByName("CENTAVOS").oldValue().toDouble(), 4545.0);
    EXPECT_EQ(q.fieldByName("CENTAVOS").asFloat(), 1.23);
    EXPECT_EQ(q.valueAt(4498, q.fieldIndex("UNICO")).toString(), "Nota 4499");
    EXPECT_EQ(q.valueAt(4500, q.fieldIndex("UNICO")).toString(), "Nota 4501");
    q.moveTo(10);
    q.remove();
    EXPECT_EQ(q.recordCount(), 5999);
    q.cancelUpdates();
    EXPECT_EQ(q.recordCount(), 6000);
    EXPECT_EQ(q.valueAt(10, q.fieldIndex("UNICO")).toString(), "Nota 11");
    EXPECT_EQ(q.valueAt(4499, q.fieldIndex("UNICO")).toString(), "Nota 4500");
    EXPECT_EQ(q.valueAt(4499, q.fieldIndex("CENTAVOS")).toDouble(), 4545.0);
}

// Rows written one at a time (as a grid's check box writes them) go back into the compact form where it holds
// their new values and stay apart where it does not; either way every cell reads as the database now holds it.
TEST_F(LinhasCompactas, WrittenRowsReadAsTheDatabaseHoldsThem) {
    const QString sql = "SELECT I, V, D, DT, N, R FROM T ORDER BY I";
    db::Query q(database);
    q.setSql(sql);
    db::UpdateSQL upd{database};
    upd.modifySQL = QStringList{"UPDATE T SET V = :V, D = :D, DT = :DT, N = :N, R = :R WHERE I = :OLD_I"};
    q.setUpdateObject(&upd);
    q.open();
    const struct {
        int linha;
        const char* campo;
        db::Value valor;
    } mudancas[] = {
        {5, "V", db::Value(1234.56)},                        // held by the column's scale
        {6, "V", db::Value(1.0 / 3)},                        // held by no scale: the row stays apart
        {7, "V", db::Value()},
        {8, "R", db::Value("Item novo")},                    // a new text of a column that shares its texts
        {9, "N", db::Value("Nota nova")},                    // a text of a column of one text each: apart
        {10, "D", db::Value(QDate(2030, 1, 1))},
        {11, "DT", db::Value(QDateTime(QDate(2027, 3, 4), QTime(5, 6, 7)))},
        {12, "V", db::Value(99999999999.99)},                // wider than the column's numbers so far
    };
    for (const auto& m : mudancas) {
        q.moveTo(m.linha);
        q.edit();
        q.fieldByName(m.campo).setValue(m.valor);
        q.post();
    }
    // Every row written, as "Marcar todas" writes them.
    for (int r = 0; r < 6000; r += 3) {
        q.moveTo(r);
        q.edit();
        q.fieldByName("V").setValue(db::Value(r * 0.01 + 0.07));
        q.post();
    }
    db::Query lido(database);
    lido.setSql(sql);
    lido.open();
    ASSERT_EQ(q.recordCount(), lido.recordCount());
    for (int r = 0; r < q.recordCount(); ++r)
        for (int f = 0; f < q.fieldCount(); ++f)
            ASSERT_TRUE(mesmo(q.valueAt(r, f), lido.valueAt(r, f)))
                << "row " << r << " " << q.fieldDef(f).name.toStdString() << ": "
                << q.valueAt(r, f).toSqlText().toStdString() << " against " << lido.valueAt(r, f).toSqlText().toStdString();
}

} // namespace
