// The ERP's stored code as the module relies on it.
#include "tests/support/erp_fixture.h"

#include "platform/db/errors.h"

#include <gtest/gtest.h>

namespace {

// Googletest builds a new fixture object for each test, so each starts with its own ErpFixture
// member.
class StoredCode : public ::testing::Test {
protected:
    testing_erp::ErpFixture erp;
    db::Value q(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {}) {
        return erp.conn->scalar(sql, p);
    }
};

// FORMATA_RG_INSCRICAO groups the digits for SP but only upper-cases a word such as 'isento'.
TEST_F(StoredCode, TextFunctions) {
    struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT RETIRA_ESPACOS('  a   b  ')", "a b"},
        {"SELECT TIRA_ACENTO('Apuração Ótima')", "Apuracao Otima"},
        {"SELECT SO_NUMERO('12.345.678/0001-95')", "12345678000195"},
        {"SELECT FORMATA_CNPJ('12345678000195')", "12.345.678/0001-95"},
        {"SELECT FORMATA_CPF('12345678909')", "123.456.789-09"},
        {"SELECT FORMATA_RG_INSCRICAO('110042490114', 'J', 'SP')", "110.042.490.114"},
        {"SELECT FORMATA_RG_INSCRICAO('isento', 'J', 'RJ')", "ISENTO"},
        {"SELECT LPAD('7', 3, '0')", "007"},
        {"SELECT RPAD('ab', 4)", "ab  "},
    };
    for (const auto& c : cases) EXPECT_EQ(q(c.sql).toString(), QString::fromUtf8(c.expected)) << c.sql;
    // Text that is no number raises an error instead of becoming 0 or null. The decimal mark is a
    // comma.
    EXPECT_THROW(q("SELECT TO_NUMBER('abc')"), db::DatabaseError);
    EXPECT_EQ(q("SELECT TO_NUMBER('1,5')").toDouble(), 1.5);
}

TEST_F(StoredCode, ErrorMessages) {
    EXPECT_EQ(q("SELECT PKG_ERRO_MENSAGEM_ERRO('UNIQUE constraint failed: EMPRESA.CGC')").toString(),
              QString::fromUtf8("Registro já cadastrado."));
    // Text without a known pattern comes back unchanged, so its detail is not lost.
    EXPECT_EQ(q("SELECT PKG_ERRO_MENSAGEM_ERRO('texto desconhecido')").toString(), "texto desconhecido");
    // An error the stored code raises for the user is shown as its own text.
    EXPECT_EQ(q("SELECT PKG_ERRO_MENSAGEM_ERRO('ORA-20002: Corrija o ajuste.')").toString(), "Corrija o ajuste.");
    // ORA-01722 is one of Oracle's own errors, so unlike the raised ORA-20002 it keeps its prefix.
    EXPECT_EQ(q("SELECT PKG_ERRO_MENSAGEM_ERRO('ORA-01722: invalid number')").toString(), "ORA-01722: invalid number");
}

TEST_F(StoredCode, RightsAndCompanies) {
    EXPECT_EQ(q("SELECT PERMISSAO_EMPRESA(1)").toInt(), 1);
    EXPECT_EQ(q("SELECT PERMISSAO_EMPRESA(4)").toInt(), 0);
    // These flags are negative: 1 means the right is missing. The sum of 3 for CONSULTA therefore
    // means all three rights are missing.
    EXPECT_EQ(q("SELECT PKG_ZOLVA_GET_NO_UPDATE()").toInt(), 0);
    erp.conn->setUserName("CONSULTA");
    EXPECT_EQ(q("SELECT PKG_ZOLVA_GET_NO_INSERT() + PKG_ZOLVA_GET_NO_UPDATE() + PKG_ZOLVA_GET_NO_DELETE()").toInt(), 3);
    erp.conn->setUserName("NINGUEM");
    EXPECT_EQ(q("SELECT PKG_ZOLVA_GET_NO_DELETE()").toInt(), 0);
    // The company set by the procedure is held between calls: a separate statement on the same
    // connection reads it back.
    db::Params p;
    p.add("EMPRESA").set(2.0);
    erp.conn->callProcedure("zolva.pkg_zolva.set_empresa", p);
    EXPECT_EQ(q("SELECT PKG_ZOLVA_GET_EMPRESA()").toInt(), 2);
}

TEST_F(StoredCode, SequencesAdvanceInsideTheCallersTransaction) {
    erp.conn->exec("INSERT INTO SEQUENCIA (NOME, VALOR) VALUES ('SQ_X', 0)");
    // The lower-case name finds the row stored as SQ_X.
    EXPECT_EQ(q("SELECT NEXTVAL('sq_x') FROM DUAL").toInt(), 1);
    {
        // The transaction ends without a commit, so its advance from 1 to 2 is undone and the next
        // call gives 2 again. An Oracle sequence would not roll back.
        db::Transaction tx(*erp.conn);
        EXPECT_EQ(q("SELECT NEXTVAL('SQ_X')").toInt(), 2);
    }
    EXPECT_EQ(q("SELECT NEXTVAL('SQ_X')").toInt(), 2);
    EXPECT_THROW(q("SELECT NEXTVAL('SQ_NADA')"), db::DatabaseError);
}

TEST_F(StoredCode, ServerClockAndUser) {
    // A fixed clock lets SYSDATE be compared to the second.
    erp.conn->setServerClock([] { return QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)); });
    EXPECT_EQ(q("SELECT SYSDATE() FROM DUAL").toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)));
    EXPECT_EQ(q("SELECT USER()").toString(), "DEMO");
}

} // namespace
