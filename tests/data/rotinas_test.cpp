#include "platform/core/errors.h"
#include "data/rotinas.h"
#include "platform/db/query.h"
#include "tests/support/erp_fixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class Rotinas : public ::testing::Test {
protected:
    testing_erp::ErpFixture erp;
};

TEST_F(Rotinas, SessionLookUps) {
    erp.conn->setServerClock([] { return QDateTime(QDate(2024, 5, 17), QTime(12, 0)); });
    EXPECT_EQ(DataHoraServidor(), QDateTime(QDate(2024, 5, 17), QTime(12, 0)));
    EXPECT_EQ(UsuarioBanco(), "DEMO");
    EXPECT_EQ(EmpresaAtual().toInt(), 1);
}

TEST_F(Rotinas, CompanyName) {
    EXPECT_EQ(RazaoSocialEmpresa(0), "<Todas>");
    EXPECT_EQ(RazaoSocialEmpresa(-1), "<Todas>");
    EXPECT_EQ(RazaoSocialEmpresa(1), "ZOLVA DISTRIBUIDORA DE ALIMENTOS LTDA");
    EXPECT_EQ(RazaoSocialEmpresa(99), "");
}

TEST_F(Rotinas, CompanyLogo) {
    auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->isNull());
    erp.conn->setSessionValue("EMPRESA", db::Value(std::int64_t(2)));  // no logo
    EXPECT_FALSE(LogotipoEmpresa());
}

TEST_F(Rotinas, BuscaValorWithAndWithoutCondition) {
    EXPECT_EQ(BuscaValor("EMPRESA", "UF", "CODIGO_EMPRESA", "", 3).toString(), "MG");
    EXPECT_EQ(BuscaValor("EMPRESA", "UF", "CODIGO_EMPRESA", "ATIVO = 0", 3).isNull(), true);
    EXPECT_TRUE(BuscaValor("EMPRESA", "UF", "CODIGO_EMPRESA", "", 99).isNull());
}

TEST_F(Rotinas, ProximoSequencialTrimsAndNamesAMissingSequence) {
    erp.conn->exec("INSERT INTO SEQUENCIA (NOME, VALOR) VALUES ('SQ_TESTE', 41)");
    EXPECT_EQ(ProximoSequencial("  SQ_TESTE "), 42);
    try {
        ProximoSequencial(" SQ_NENHUMA ");
        FAIL();
    } catch (const core::Error& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Sequence SQ_NENHUMA não existe!"));
    }
}

TEST_F(Rotinas, SessionParametersInOrderThenDeleted) {
    erp.conn->exec("INSERT INTO zolva_session VALUES ('*BDE*USER NAME', 'DEMO', 2), ('*BDE*LANGUAGE', '1', 1), "
                   "('OUTRO', 'x', 0)");
    EXPECT_EQ(LeParametrosSessao(), (QStringList{"LANGUAGE=1", "USER NAME=DEMO"}));
    EXPECT_EQ(erp.conn->scalar("SELECT COUNT(*) FROM zolva_session").toInt(), 1);
    EXPECT_TRUE(LeParametrosSessao().isEmpty());
}

TEST_F(Rotinas, RegistroAlteradoComparesTextForms) {
    db::Query q;
    q.setSql("SELECT CODIGO_EMPRESA, UF, LOGOTIPO FROM EMPRESA ORDER BY CODIGO_EMPRESA");
    EXPECT_FALSE(RegistroAlterado(&q));  // closed
    q.open();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.edit();
    q.fieldByName("UF").setValue("SP");  // the same value typed again
    EXPECT_FALSE(RegistroAlterado(&q));
    q.fieldByName("UF").setValue("RJ");
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
    q.edit();
    q.fieldByName("LOGOTIPO").setValue(QByteArray("x"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
    q.insert();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.fieldByName("UF").setValue("PR");
    EXPECT_TRUE(RegistroAlterado(&q));
}

TEST(HabilitaControles, EditsBecomeReadOnlyOtherControlsDisabled) {
    QWidget panel;
    auto* box = new QGroupBox(&panel);
    auto* edit = new QLineEdit(box);
    auto* button = new QPushButton(box);
    HabilitaControles(&panel, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    HabilitaControles(&panel, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(button->isEnabled());
}

TEST(IIf, PicksByCondition) {
    EXPECT_EQ(IIf(true, 1, 2).toInt(), 1);
    EXPECT_EQ(IIf(false, 1, 2).toInt(), 2);
}

} // namespace
