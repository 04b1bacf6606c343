/*
 * Exercises the shared routines against the fixture's database and on Qt widgets. The database
 * tests prepare rows or session values through erp.conn and then call routines that take no
 * connection, so both sides must work on the same session. The widget tests switch a panel's
 * controls off and on again and look at the state of each control.
 */
#include "platform/core/errors.h"
#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "platform/db/query.h"
#include "tests/support/erp_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class Rotinas : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so this member is constructed anew each
    // time.
    testing_erp::ErpFixture erp;
};

TEST_F(Rotinas, SessionLookUps) {
    // A fixed clock on the connection makes the expected time exact and shows that the routine
    // does not read the machine's own clock.
    erp.conn->setServerClock([] { return QDateTime(QDate(2024, 5, 17), QTime(12, 0)); });
    EXPECT_EQ(DataHoraServidor(), QDateTime(QDate(2024, 5, 17), QTime(12, 0)));
    EXPECT_EQ(UsuarioBanco(), "DEMO");
    EXPECT_EQ(EmpresaAtual().toInt(), 1);
}

TEST_F(Rotinas, CompanyName) {
    // Zero and negative codes stand for all companies, while an unknown positive code such as 99
    // gives an empty name.
    EXPECT_EQ(RazaoSocialEmpresa(0), "<Todas>");
    EXPECT_EQ(RazaoSocialEmpresa(-1), "<Todas>");
    EXPECT_EQ(RazaoSocialEmpresa(1), "ZOLVA DISTRIBUIDORA DE ALIMENTOS LTDA");
    EXPECT_EQ(RazaoSocialEmpresa(99), "");
}

TEST_F(Rotinas, CompanyLogo) {
    auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->isNull());
    // The logo follows the session's company, so changing EMPRESA is enough to make the next call
    // look at company 2.
    erp.conn->setSessionValue("EMPRESA", db::Value(std::int64_t(2)));  // no logo
    EXPECT_FALSE(LogotipoEmpresa());
}

TEST_F(Rotinas, BuscaValorWithAndWithoutCondition) {
    // The arguments are table, result column, key column, extra condition and key. The condition
    // narrows the key match: company 3 is found without one, but "ATIVO = 0" excludes it and the
    // result is null.
    EXPECT_EQ(BuscaValor("EMPRESA", "UF", "CODIGO_EMPRESA", "", 3).toString(), "MG");
    EXPECT_EQ(BuscaValor("EMPRESA", "UF", "CODIGO_EMPRESA", "ATIVO = 0", 3).isNull(), true);
    EXPECT_TRUE(BuscaValor("EMPRESA", "UF", "CODIGO_EMPRESA", "", 99).isNull());
}

TEST_F(Rotinas, BuscaValorMatchesKeysOfEveryKind) {
    erp.conn->exec("CREATE TABLE CHAVES_TESTE (FRACAO NUMBER, DIA DATE, CODIGO INTEGER, NOME VARCHAR(10), "
                   "RESULTADO VARCHAR(10))");
    erp.conn->exec("INSERT INTO CHAVES_TESTE VALUES (0.29, '2024-05-17', 12, '0500', 'achou')");
    // Each key has to match in its column's own form. Taken as a number, '0500' would become 500
    // and miss the text column, and the date has to equal the stored '2024-05-17'.
    const struct {
        const char* coluna;
        db::Value chave;
    } casos[] = {{"FRACAO", db::Value(0.29)}, {"DIA", db::Value(QDate(2024, 5, 17))}, {"CODIGO", db::Value(12)},
                 {"NOME", db::Value("0500")}};
    for (const auto& c : casos)
        EXPECT_EQ(BuscaValor("CHAVES_TESTE", "RESULTADO", c.coluna, "", c.chave).toString(), "achou") << c.coluna;
}

TEST_F(Rotinas, ProximoSequencialTrimsAndNamesAMissingSequence) {
    // The stored value is the last number given out, so 41 makes the next call return 42.
    erp.conn->exec("INSERT INTO SEQUENCIA (NOME, VALOR) VALUES ('SQ_TESTE', 41)");
    EXPECT_EQ(ProximoSequencial("  SQ_TESTE "), 42);
    try {
        ProximoSequencial(" SQ_NENHUMA ");
        FAIL();
    } catch (const core::Error& e) {
        // The message carries the trimmed name, not the text as passed.
        EXPECT_EQ(e.message(), QString::fromUtf8("Sequence SQ_NENHUMA não existe!"));
    }
}

TEST_F(Rotinas, SessionParametersInOrderThenDeleted) {
    // LANGUAGE is inserted second but numbered 1, so it comes first in the result. The "*BDE*"
    // prefix is dropped from the names, and OUTRO, which lacks it, is neither returned nor
    // deleted.
    erp.conn->exec("INSERT INTO zolva_session VALUES ('*BDE*USER NAME', 'DEMO', 2), ('*BDE*LANGUAGE', '1', 1), "
                   "('OUTRO', 'x', 0)");
    EXPECT_EQ(LeParametrosSessao(), (QStringList{"LANGUAGE=1", "USER NAME=DEMO"}));
    EXPECT_EQ(erp.conn->scalar("SELECT COUNT(*) FROM zolva_session").toInt(), 1);
    // Reading consumes the parameters, so a caller has to keep the first result.
    EXPECT_TRUE(LeParametrosSessao().isEmpty());
}

TEST_F(Rotinas, RegistroAlteradoComparesTextForms) {
    // The query passes through closed, browsing, editing and inserting, because the answer depends
    // on the state as well as the values.
    db::Query q;
    q.setSql("SELECT CODIGO_EMPRESA, UF, LOGOTIPO FROM EMPRESA ORDER BY CODIGO_EMPRESA");
    EXPECT_FALSE(RegistroAlterado(&q));  // closed
    q.open();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.edit();
    // Assigning a field is not a change in itself; the text has to differ from the old value, as
    // "RJ" does below.
    q.fieldByName("UF").setValue("SP");  // the same value typed again
    EXPECT_FALSE(RegistroAlterado(&q));
    q.fieldByName("UF").setValue("RJ");
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
    q.edit();
    // The earlier cancel dropped the UF edit, so the blob alone accounts for this change.
    q.fieldByName("LOGOTIPO").setValue(QByteArray("x"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
    q.insert();
    // A new row counts as unchanged until a field receives a value.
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
    // Qt disables children along with their parent, so this also shows that the group box around
    // the edit stayed enabled.
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    HabilitaControles(&panel, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(button->isEnabled());
}

// Each kind of control inside a group box of a panel, after the panel's controls were switched off.
struct ControleCaso {
    // Becomes part of the test's name, so it must be unique and hold only characters GoogleTest
    // accepts there.
    const char* nome;
    // Creates the control with the given widget as parent, which then owns and deletes it.
    std::function<QWidget*(QWidget*)> cria;
    bool habilitado;   // enabled afterwards (own flag)
    bool somenteLeitura;  // read-only afterwards (line edits only)
};

class HabilitaControlesPorClasse : public ::testing::TestWithParam<ControleCaso> {};

TEST_P(HabilitaControlesPorClasse, SwitchedOffByItsKind) {
    QWidget panel;
    auto* box = new QGroupBox(&panel);
    QWidget* w = GetParam().cria(box);
    HabilitaControles(&panel, false);
    // isEnabledTo also takes the group box between the control and the panel into account, so a
    // disabled box would show up here.
    EXPECT_EQ(w->isEnabledTo(&panel), GetParam().habilitado);
    // The cast gives null for controls that are not line edits, so somenteLeitura is not checked
    // for them.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        EXPECT_EQ(e->isReadOnly(), GetParam().somenteLeitura);
    }
    HabilitaControles(&panel, true);
    EXPECT_TRUE(w->isEnabledTo(&panel));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        EXPECT_FALSE(e->isReadOnly());
    }
}

// Line edits stay enabled and turn read-only, while date edits, memos, buttons, check boxes and
// grids are disabled. A plain combo box and a label are left as they were, although the lookup
// combo box is disabled.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HabilitaControlesPorClasse,
    ::testing::Values(
        ControleCaso{"PlainEdit", [](QWidget* p) -> QWidget* { return new QLineEdit(p); }, true, true},
        ControleCaso{"DataAwareEdit", [](QWidget* p) -> QWidget* { return new TDBEdit(p); }, true, true},
        ControleCaso{"DataAwareDateEdit", [](QWidget* p) -> QWidget* { return new TDBDateEdit(p); }, false, false},
        ControleCaso{"PlainDateEdit", [](QWidget* p) -> QWidget* { return new QDateEdit(p); }, false, false},
        ControleCaso{"Memo", [](QWidget* p) -> QWidget* { return new QPlainTextEdit(p); }, false, false},
        ControleCaso{"Button", [](QWidget* p) -> QWidget* { return new QPushButton(p); }, false, false},
        ControleCaso{"CheckBox", [](QWidget* p) -> QWidget* { return new QCheckBox(p); }, false, false},
        ControleCaso{"DataAwareCheckBox", [](QWidget* p) -> QWidget* { return new TDBCheckBox("x", p); }, false, false},
        ControleCaso{"DataAwareRadioGroup",
                     [](QWidget* p) -> QWidget* {
                         // One item is added so that the group is not empty when it is switched
                         // off.
                         auto* r = new TDBRadioGroup("x", p);
                         r->addItem(db::Value(0), "a");
                         return r;
                     },
                     false, false},
        ControleCaso{"LookupComboBox", [](QWidget* p) -> QWidget* { return new TDBLookupComboBox(p); }, false, false},
        ControleCaso{"Grid", [](QWidget* p) -> QWidget* { return new TDBGrid(p); }, false, false},
        ControleCaso{"PlainComboBoxUntouched", [](QWidget* p) -> QWidget* { return new QComboBox(p); }, true, false},
        ControleCaso{"LabelUntouched", [](QWidget* p) -> QWidget* { return new QLabel(p); }, true, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(IIf, PicksByCondition) {
    EXPECT_EQ(IIf(true, 1, 2).toInt(), 1);
    EXPECT_EQ(IIf(false, 1, 2).toInt(), 2);
}

} // namespace
