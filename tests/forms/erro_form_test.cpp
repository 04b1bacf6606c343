// The error form: translated message and technical text, a failing translation, and the accounting path.
#include "forms/base/db_controls.h"
#include "forms/base/erro_form.h"
#include "forms/base/inconsistencia_contabil_form.h"
#include "platform/db/errors.h"
#include "tests/forms/forms_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace forms_test;
using testing_ui::ScriptedMessages;
using testing_ui::ScriptedModals;

namespace {

class ErroFormTest : public FormsTest {
protected:
    /// Counts the calls of the accounting package's procedures.
    void countCalls() {
        for (const char* p : {"GRAVA_INCONSISTENCIA", "ZERA_INCONSISTENCIA"}) {
            const QString name = QStringLiteral("ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.") + p;
            erp->conn->registerProcedure(name, [this, name](db::Connection& c, db::Params&) {
                calls << name.section('.', -1);
                // The clearing must see the rows still there; recording happens before the list opens.
                if (name.endsWith("ZERA_INCONSISTENCIA")) rowsAtClearing = c.scalar("SELECT COUNT(*) FROM INCONSISTENCIA_CONTABILIZACAO").toInt();
            });
        }
    }
    QStringList calls;
    std::int64_t rowsAtClearing = -1;
};

TEST_F(ErroFormTest, ShowsTheTranslationAndCopiesBothTexts) {
    ScriptedModals modals;
    QString shown;
    modals.drivers.push_back([&](QDialog& d) {
        shown = F_Erro->Memo1->toPlainText();
        F_Erro->Copiarinformaestcnicas1->trigger();
        F_Erro->SpeedButton1->click();
        return d.result();
    });
    const QString raw = "NOT NULL constraint failed: PRODUTO_TESTE.DESCRICAO";
    ui::guarded([&] { throw db::DatabaseError(raw); });
    EXPECT_EQ(shown, "Informe a descrição do produto.");
    EXPECT_EQ(F_Erro->mensagemTecnica(), raw);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\nInforme a descrição do produto.\n\n****** Mensagem Técnica ******\n" + raw);
}

TEST_F(ErroFormTest, UnknownTextAndFailingTranslationShowTheRawText) {
    ScriptedModals modals;
    QString shown;
    modals.drivers.push_back(captureError(shown));
    ui::guarded([] { throw core::Error("algo inesperado"); });
    EXPECT_EQ(shown, "algo inesperado");

    // Without the database the handler still shows the raw text instead of failing itself.
    erp->database.reset();
    modals.drivers.push_back(captureError(shown));
    ui::guarded([] { throw core::Error("conexão perdida"); });
    EXPECT_EQ(shown, "conexão perdida");
    EXPECT_EQ(modals.opened.size(), 2u);
}

TEST_F(ErroFormTest, SilentAbortShowsNothing) {
    ScriptedModals modals;
    ScriptedMessages msgs;
    ui::guarded([] { core::abort(); });
    EXPECT_TRUE(modals.opened.empty());
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_F(ErroFormTest, AccountingInconsistenciesAreListedThenCleared) {
    countCalls();
    erp->conn->exec("INSERT INTO INCONSISTENCIA_CONTABILIZACAO VALUES (1, '2024-05-10', 'NF 123', 'NFE', '123', "
                    "'Conta contábil não informada para a natureza 5102'), (1, '2024-05-09', 'NF 120', 'NFE', '120', 'x')");
    ScriptedModals modals;
    int listed = -1;
    QString firstDate, empresa;
    modals.drivers.push_back([&](QDialog& d) {
        auto& f = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        listed = f.Q_Inconsistencia->recordCount();
        firstDate = f.cxGrid1->model()->index(0, 1).data().toString();
        empresa = f.sEmpresaContabil;
        return int(QDialog::Accepted);
    });
    ui::guarded([] { throw db::DatabaseError("ORA-20001: CTB_ONLINE - lançamento recusado"); });
    EXPECT_EQ(modals.opened, std::vector<QString>{"F_ProcessarContabilizacaoInconsistencia"});
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(firstDate, "09/05/2024");
    EXPECT_EQ(empresa, "ZOLVA DISTRIBUIDORA DE ALIMENTOS LTDA");
    EXPECT_EQ(calls, (QStringList{"GRAVA_INCONSISTENCIA", "ZERA_INCONSISTENCIA"}));
    EXPECT_EQ(rowsAtClearing, 2);
    EXPECT_EQ(erp->conn->scalar("SELECT COUNT(*) FROM INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(ErroFormTest, AccountingPathRecordsListsAndClearsTheRefusedEntries) {
    erp->conn->exec("INSERT INTO CONTABILIZACAO_ONLINE_RECUSA VALUES (1, '2024-05-09', 'NF 10', 'NFE', '10', "
                    "'Conta sem centro de custo'), (1, '2024-05-10', 'NF 11', 'NFE', '11', 'Período contábil fechado')");
    ScriptedModals modals;
    QStringList listadas;
    modals.drivers.push_back([&](QDialog& d) {
        auto& f = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        for (int r = 0; r < f.Q_Inconsistencia->recordCount(); ++r)
            listadas << f.Q_Inconsistencia->valueAt(r, f.Q_Inconsistencia->fieldIndex("DOCUMENTO")).toString();
        return int(QDialog::Accepted);
    });
    ui::guarded([] { throw db::DatabaseError("ORA-20001: CTB_ONLINE - lançamento recusado"); });
    EXPECT_EQ(listadas, (QStringList{"10", "11"}));
    for (const char* tabela : {"CONTABILIZACAO_ONLINE_RECUSA", "INCONSISTENCIA_CONTABILIZACAO"})
        EXPECT_EQ(erp->conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt(), 0) << tabela;
}

TEST_F(ErroFormTest, AccountingPathWithoutInconsistenciesShowsNothingAndStillClears) {
    countCalls();
    ScriptedModals modals;
    ScriptedMessages msgs;
    ui::guarded([] { throw db::DatabaseError("CTB_ONLINE"); });
    EXPECT_TRUE(modals.opened.empty());
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_EQ(calls, (QStringList{"GRAVA_INCONSISTENCIA", "ZERA_INCONSISTENCIA"}));
}

TEST_F(ErroFormTest, PrintButtonOfTheListRunsTheReportHook) {
    int printed = 0;
    TF_ProcessarContabilizacaoInconsistencia::showReport = [&](TF_ProcessarContabilizacaoInconsistencia& f) {
        ++printed;
        EXPECT_FALSE(f.sPeriodoContabil.isEmpty());
    };
    TF_ProcessarContabilizacaoInconsistencia form;
    form.B_Imprime->click();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(form.sPeriodoContabil.contains(" a "));
    TF_ProcessarContabilizacaoInconsistencia::showReport = nullptr;
}

TEST_F(ErroFormTest, IsANormalDialogSizedToItsTextAndCentredOnItsWindowEveryTime) {
    testing_ui::RealModalLoops real;
    QWidget janela;
    janela.setGeometry(300, 200, 900, 600);
    janela.show();
    for (int vez = 0; vez < 2; ++vez) {
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        QRect onde;
        bool semTitulo = true;
        testing_ui::onNextModal([&](QWidget& w) {
            onde = w.frameGeometry();
            semTitulo = w.windowFlags().testFlag(Qt::FramelessWindowHint);
            F_Erro->SpeedButton1->click();
        });
        ui::guarded([] { throw core::Error("algo inesperado"); });
        EXPECT_FALSE(semTitulo);
        EXPECT_LE((onde.center() - janela.frameGeometry().center()).manhattanLength(), 40) << vez;
        EXPECT_LT(onde.height(), 220) << vez;
    }
}

} // namespace
