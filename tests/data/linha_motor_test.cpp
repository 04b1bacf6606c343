// Record lines built straight from the engine's text give the bytes of lines built from the rows' values.
#include "data/linha_arquivo.h"
#include "data/valor_latin1.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

class LinhaDoMotor : public ::testing::Test {
protected:
    void SetUp() override {
        conn = db::Connection::openSqlite(":memory:");
        conn->exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, TXT VARCHAR(400), NUM NUMBER(15,2), DIA DATE)");
        conn->exec("INSERT INTO T VALUES (1, 'Jo\u00E3o', 3, '2024-02-29'), (2, NULL, 2.5, NULL), "
                   "(3, '  a|b  ', -0.0, '2023-12-31')");
        database.attach(conn.get());
    }

    // The line as built from the rows' values: each value's display text, by the Latin-1 rules, between "|".
    static QByteArray linhaDosValores(db::Query& q) {
        QByteArray linha = "|";
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QString texto = q.field(i).asString();
            if (texto == QLatin1String("#FIM#")) break;
            linha += data::valorLatin1(texto, QLatin1Char('|'), true) + "|";
        }
        return linha;
    }

    // Each row's line built from the engine (one-way, written fields without values) against the line of the same
    // row read as values; the written field V also reads back as its value.
    void confere(const QString& sql) {
        db::Query valores(database);
        valores.setSql(sql);
        valores.open();
        db::Query motor(database);
        motor.setSql(sql);
        motor.setUniDirectional(true);
        motor.setDeferredThrough(QStringLiteral("delimitador_fim"));
        motor.open();
        int linhas = 0;
        for (; !valores.eof(); valores.next(), motor.next(), ++linhas) {
            ASSERT_FALSE(motor.eof());
            const int id = static_cast<int>(valores.fieldByName("ID").asInteger());
            // Half the rows read a written field before the line is built, half after.
            if (id % 2 == 0) EXPECT_EQ(motor.fieldByName("V").value(), valores.fieldByName("V").value()) << id;
            EXPECT_EQ(MontaLinhaRegistro(motor, 255), linhaDosValores(valores)) << "row " << id;
            EXPECT_EQ(motor.fieldByName("V").asString(), valores.fieldByName("V").asString()) << id;
            EXPECT_EQ(motor.fieldByName("ID").asInteger(), id);
        }
        EXPECT_TRUE(motor.eof());
        EXPECT_GT(linhas, 0);
    }

    std::unique_ptr<db::Connection> conn;
    db::Database database{"Data_Base"};
};

TEST_F(LinhaDoMotor, AwkwardValuesGiveTheBytesOfTheValues) {
    // Values of an expression column (no declared type: it takes the type of its first value).
    const char* valores[] = {
        "'Caf\u00E9 a\u00E7\u00E3o \u00D1'",                      // accents of Latin-1
        "' a' || char(0) || 'b' || char(9) || char(10) || ' '",    // control characters, blank edges
        "'x' || char(133) || char(127) || 'y' || char(160)",       // C1 controls, no-break blank
        "char(8220) || 'aspas' || char(8221) || ' ' || char(8230) || char(8364) || char(64257)",  // look-alikes
        "char(937) || 'mega ' || char(336) || 'rs ' || char(128512) || '!'",  // Greek, outside Latin-1, emoji
        "'a|b|'",                                                  // the separator inside a value
        "CAST(x'41C328E282' AS TEXT)",                             // broken UTF-8
        "CAST(x'EFBBBF41' AS TEXT) || char(65534) || char(64976)", // byte-order mark, non-characters
        "NULL", "''", "'   '", "'#FIM'",
        "42", "-7", "0", "9223372036854775807", "-9223372036854775808",
        "0.1 + 0.2", "1e-7", "-0.0", "1.5", "123456789012.25", "1e20", "-1e-300", "-123.456e-5", "2.0", "1.0/3",
        "substr(hex(zeroblob(128)), 1, 255)",                      // as long as a field may be
    };
    QString casos;
    int id = 0;
    for (const char* v : valores) casos += QStringLiteral(" WHEN %1 THEN %2").arg(++id).arg(QString::fromUtf8(v));
    confere(QStringLiteral("WITH R(ID) AS (SELECT 1 UNION ALL SELECT ID + 1 FROM R WHERE ID < %1)\n"
                           "SELECT 'X001' AS REG, CASE ID%2 END AS V, ID AS N, '#FIM#' AS delimitador_fim, ID\n"
                           "  FROM R ORDER BY ID")
                .arg(id)
                .arg(casos));
    // A column whose first value is a real takes later integers as reals.
    confere(QStringLiteral("SELECT 'X002' AS REG, CASE WHEN ID = 1 THEN 0.5 ELSE ID * 1000000000000 END AS V,\n"
                           "       '#FIM#' AS delimitador_fim, ID FROM T ORDER BY ID"));
    // Declared columns: a number column holding an integer, a date column, a text column.
    confere(QStringLiteral("SELECT 'X003' AS REG, TXT AS V, NUM, DIA, '#FIM#' AS delimitador_fim, ID FROM T ORDER BY ID"));
}

TEST_F(LinhaDoMotor, FieldLongerThanTheLayoutAdmitsFailsNamingIt) {
    const QString sql = QStringLiteral("SELECT 'X001' AS REG, substr(hex(zeroblob(200)), 1, 256) AS V,\n"
                                       "       '#FIM#' AS delimitador_fim, 1 AS ID");
    for (bool motor : {false, true}) {
        db::Query q(database);
        q.setSql(sql);
        q.setUniDirectional(motor);
        q.setDeferredThrough(QStringLiteral("delimitador_fim"));
        q.open();
        try {
            MontaLinhaRegistro(q, 255);
            ADD_FAILURE() << "no failure";
        } catch (const core::Error& e) {
            EXPECT_EQ(core::messageOf(e), "o campo 2 (V) tem 256 caracteres, mais que os 255 que o leiaute admite");
        }
    }
}

// A numbered field takes the writer's number where the row leaves it empty, and fails where it is not, from the
// engine's text and from the values alike.
TEST_F(LinhaDoMotor, NumberedFieldTakesTheNumberOnlyWhereEmpty) {
    const struct {
        const char* valor;
        const char* linha;  // empty: the line fails
    } casos[] = {{"NULL", "|X001|7|a|"}, {"''", "|X001|7|a|"}, {"3", ""}, {"'x'", ""}, {"1.5", ""}};
    for (const auto& c : casos) {
        for (bool motor : {false, true}) {
            db::Query q(database);
            q.setSql(QStringLiteral("SELECT 'X001' AS REG, %1 AS NUM_ITEM, 'a' AS V, '#FIM#' AS delimitador_fim")
                         .arg(QString::fromLatin1(c.valor)));
            q.setUniDirectional(motor);
            q.setDeferredThrough(QStringLiteral("delimitador_fim"));
            q.open();
            if (*c.linha) {
                EXPECT_EQ(MontaLinhaRegistro(q, 255, 1, 7), QByteArray(c.linha)) << c.valor << motor;
                continue;
            }
            try {
                MontaLinhaRegistro(q, 255, 1, 7);
                ADD_FAILURE() << c.valor << " " << motor << ": no failure";
            } catch (const core::Error& e) {
                EXPECT_EQ(core::messageOf(e), "o campo 2 não está vazio para ser numerado") << c.valor << motor;
            }
        }
    }
}

TEST_F(LinhaDoMotor, RowWithoutEndColumnFails) {
    db::Query q(database);
    q.setSql(QStringLiteral("SELECT 'X001' AS REG, ID FROM T"));
    q.setUniDirectional(true);
    q.open();
    EXPECT_THROW(MontaLinhaRegistro(q, 255), core::Error);
}

} // namespace
