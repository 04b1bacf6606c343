// The error form: translated message and technical text, a failing translation, and the accounting path.
#include "forms/base/db_controls.h"
#include "forms/base/erro_form.h"
#include "forms/base/inconsistencia_contabil_form.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "tests/forms/forms_fixture.h"
#include "tests/support/damaged_database.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace forms_test;
using testing_ui::ScriptedMessages;
using testing_ui::ScriptedModals;

namespace {

// Fixture for the error form and for the accounting path, which shows a list of inconsistencies in
// its place.
class ErroFormTest : public FormsTest {
protected:
    /// Counts the calls of the accounting package's procedures.
    void countCalls() {
        for (const char* p : {"GRAVA_INCONSISTENCIA", "ZERA_INCONSISTENCIA"}) {
            // The full name is needed to register the procedure; the recorded entry keeps only the
            // part after the last dot, such as "GRAVA_INCONSISTENCIA".
            const QString name = QStringLiteral("ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.") + p;
            // The callback only records and deletes nothing itself. It captures the fixture, so it
            // must not be called once the test object is gone.
            erp->conn->registerProcedure(name, [this, name](db::Connection& c, db::Params&) {
                calls << name.section('.', -1);
                // The clearing must see the rows still there; recording happens before the list opens.
                if (name.endsWith("ZERA_INCONSISTENCIA")) rowsAtClearing = c.scalar("SELECT COUNT(*) FROM INCONSISTENCIA_CONTABILIZACAO").toInt();
            });
        }
    }
    QStringList calls;
    // Starts at -1 so that a clearing that never ran differs from one that found 0 rows.
    std::int64_t rowsAtClearing = -1;
};

TEST_F(ErroFormTest, ShowsTheTranslationAndCopiesBothTexts) {
    ScriptedModals modals;
    QString shown;
    modals.drivers.push_back([&](QDialog& d) {
        // The text is read while the dialog is open, then the copy action and the closing button
        // are used as a user would.
        shown = F_Erro->Memo1->toPlainText();
        F_Erro->Copiarinformaestcnicas1->trigger();
        F_Erro->SpeedButton1->click();
        return d.result();
    });
    const QString raw = "NOT NULL constraint failed: PRODUTO_TESTE.DESCRICAO";
    // guarded() catches what the action throws and turns it into the dialog; nothing may escape to
    // the test.
    ui::guarded([&] { throw db::DatabaseError(raw); });
    EXPECT_EQ(shown, "Informe a descrição do produto.");
    // The form object is still reachable after its dialog closed, and it keeps the untranslated
    // text next to the displayed one.
    EXPECT_EQ(F_Erro->mensagemTecnica(), raw);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\nInforme a descrição do produto.\n\n****** Mensagem Técnica ******\n" + raw);
}

TEST_F(ErroFormTest, UnknownTextAndFailingTranslationShowTheRawText) {
    ScriptedModals modals;
    QString shown;
    modals.drivers.push_back(captureError(shown));
    ui::guarded([] { throw core::Error("algo inesperado"); });
    // No translation exists for this text, so the raw message is what the user reads.
    EXPECT_EQ(shown, "algo inesperado");

    // Without the database the handler still shows the raw text instead of failing itself.
    erp->database.reset();
    modals.drivers.push_back(captureError(shown));
    // A different message from the first, so text left over from the earlier dialog could not
    // satisfy the check.
    ui::guarded([] { throw core::Error("conexão perdida"); });
    EXPECT_EQ(shown, "conexão perdida");
    EXPECT_EQ(modals.opened.size(), 2u);
}

TEST_F(ErroFormTest, SilentAbortShowsNothing) {
    ScriptedModals modals;
    ScriptedMessages msgs;
    // An abort ends the action deliberately, so guarded() must swallow it without a dialog or a
    // message.
    ui::guarded([] { core::abort(); });
    EXPECT_TRUE(modals.opened.empty());
    EXPECT_TRUE(msgs.shown.empty());
}

TEST_F(ErroFormTest, AccountingInconsistenciesAreListedThenCleared) {
    countCalls();
    // The later date is inserted first on purpose: the list must show 09/05/2024 on top, which
    // insertion order would not give.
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
    // The marker CTB_ONLINE inside the text selects the accounting path; the Oracle prefix is not
    // required, as a later test with the bare marker shows.
    ui::guarded([] { throw db::DatabaseError("ORA-20001: CTB_ONLINE - lançamento recusado"); });
    // Exactly one dialog opens, the list. The ordinary error form must not appear as well.
    EXPECT_EQ(modals.opened, std::vector<QString>{"F_ProcessarContabilizacaoInconsistencia"});
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(firstDate, "09/05/2024");
    EXPECT_EQ(empresa, "ZOLVA DISTRIBUIDORA DE ALIMENTOS LTDA");
    EXPECT_EQ(calls, (QStringList{"GRAVA_INCONSISTENCIA", "ZERA_INCONSISTENCIA"}));
    // Both rows were still in the table when clearing was called, so the list was filled before
    // anything was removed.
    EXPECT_EQ(rowsAtClearing, 2);
    EXPECT_EQ(erp->conn->scalar("SELECT COUNT(*) FROM INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
    // Unlike the error form, the list is gone after closing and its global pointer is reset, so
    // nobody can use a destroyed form.
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(ErroFormTest, AccountingPathRecordsListsAndClearsTheRefusedEntries) {
    // The rows start in the refusal table and countCalls() is not used here, so the whole chain is
    // exercised: refused entries are recorded as inconsistencies, listed, then cleared from both
    // tables.
    erp->conn->exec("INSERT INTO CONTABILIZACAO_ONLINE_RECUSA VALUES (1, '2024-05-09', 'NF 10', 'NFE', '10', "
                    "'Conta sem centro de custo'), (1, '2024-05-10', 'NF 11', 'NFE', '11', 'Período contábil fechado')");
    ScriptedModals modals;
    QStringList listadas;
    modals.drivers.push_back([&](QDialog& d) {
        auto& f = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        // Read inside the driver, because the form and its dataset do not outlive the dialog.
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
    // With no rows there is nothing to list, yet recording and clearing must both still run, in
    // that order.
    ui::guarded([] { throw db::DatabaseError("CTB_ONLINE"); });
    EXPECT_TRUE(modals.opened.empty());
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_EQ(calls, (QStringList{"GRAVA_INCONSISTENCIA", "ZERA_INCONSISTENCIA"}));
}

TEST_F(ErroFormTest, PrintButtonOfTheListRunsTheReportHook) {
    int printed = 0;
    TF_ProcessarContabilizacaoInconsistencia::showReport = [&](TF_ProcessarContabilizacaoInconsistencia& f) {
        ++printed;
        // Checked inside the hook: the period must be filled in before the report starts, not
        // afterwards.
        EXPECT_FALSE(f.sPeriodoContabil.isEmpty());
    };
    // Built directly, without a modal loop, since the print button is all that is tested.
    TF_ProcessarContabilizacaoInconsistencia form;
    form.B_Imprime->click();
    EXPECT_EQ(printed, 1);
    // The period is a range written as start " a " end.
    EXPECT_TRUE(form.sPeriodoContabil.contains(" a "));
    // Clears the static hook, whose lambda refers to a local counter.
    TF_ProcessarContabilizacaoInconsistencia::showReport = nullptr;
}

TEST_F(ErroFormTest, IsANormalDialogSizedToItsTextAndCentredOnItsWindowEveryTime) {
    // Real modal loops are needed here: size, position and window flags can only be measured on a
    // dialog that is truly shown.
    testing_ui::RealModalLoops real;
    QWidget janela;
    janela.setGeometry(300, 200, 900, 600);
    janela.show();
    // The second round catches a size or position carried over from the first showing.
    for (int vez = 0; vez < 2; ++vez) {
        janela.activateWindow();
        // The dialog is centred on its window, so that window must be active before the error is
        // raised.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        QRect onde;
        // Starts true, so the check fails if the callback never runs.
        bool semTitulo = true;
        testing_ui::onNextModal([&](QWidget& w) {
            // Geometry is taken before the button closes the dialog.
            onde = w.frameGeometry();
            semTitulo = w.windowFlags().testFlag(Qt::FramelessWindowHint);
            F_Erro->SpeedButton1->click();
        });
        ui::guarded([] { throw core::Error("algo inesperado"); });
        EXPECT_FALSE(semTitulo);
        // The sum of the horizontal and vertical distance between the two frame centres may reach
        // 40 pixels, which leaves room for rounding and window decorations.
        EXPECT_LE((onde.center() - janela.frameGeometry().center()).manhattanLength(), 40) << vez;
        EXPECT_LT(onde.height(), 220) << vez;
    }
}

} // namespace

namespace {

// The engine's own failures, produced for real on a database file of the test: the error form explains each in
// Portuguese without asking the database, and keeps the engine's text as the technical detail.
struct FalhaDoBanco {
    // One engine failure: the action that provokes it on the given file, the exact text the engine
    // reports and the explanation the user must read.
    const char* nome;
    std::function<void(const QString& arquivo)> provoca;
    const char* textoDoBanco;
    const char* explicacao;
};

// Lets GoogleTest print the case name in place of the bytes of the structure. It must stay in the
// namespace of the type to be found.
void PrintTo(const FalhaDoBanco& f, std::ostream* os) { *os << f.nome; }

class FalhasDoBanco : public FormsTest, public ::testing::WithParamInterface<FalhaDoBanco> {};

TEST_P(FalhasDoBanco, ShowAPortugueseExplanation) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("erp.db");
    {
        // The inner block closes this connection, so the failing action starts with a file nobody
        // holds open. Table T is what most cases write to, drop or damage.
        auto c = db::Connection::openSqlite(arquivo);
        c->exec("CREATE TABLE T (X)");
    }
    ScriptedModals modals;
    QString shown;
    modals.drivers.push_back(captureError(shown));
    // The exception has to escape from the action; an action that succeeds would open no dialog
    // and leave the shown text empty.
    ui::guarded([&] { GetParam().provoca(arquivo); });
    EXPECT_EQ(F_Erro->mensagemTecnica(), QString::fromUtf8(GetParam().textoDoBanco));
    EXPECT_EQ(shown, QString::fromUtf8(GetParam().explicacao));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FalhasDoBanco,
    ::testing::Values(
        FalhaDoBanco{"ReadOnly",
                     [](const QString& arquivo) {
                         auto c = db::Connection::openSqlite(arquivo);
                         // Makes the connection refuse writes with the engine's read-only error,
                         // without depending on file permissions, which an administrator account
                         // could bypass.
                         c->exec("PRAGMA query_only = ON");
                         c->exec("INSERT INTO T VALUES (1)");
                     },
                     "attempt to write a readonly database",
                     "O banco de dados está aberto somente para leitura: as alterações não puderam ser gravadas. "
                     "Verifique com o administrador do sistema a permissão de gravação no banco de dados."},
        FalhaDoBanco{"Locked",
                     [](const QString& arquivo) {
                         auto outro = db::Connection::openSqlite(arquivo);
                         // Takes the write lock at once. The first connection stays open with its
                         // transaction uncommitted, so the second insert meets the lock.
                         outro->exec("BEGIN IMMEDIATE");
                         outro->exec("INSERT INTO T VALUES (1)");
                         auto c = db::Connection::openSqlite(arquivo);
                         c->exec("PRAGMA busy_timeout = 0"); // the busy wait itself is not what is tested
                         c->exec("INSERT INTO T VALUES (2)");
                     },
                     "database is locked",
                     "O banco de dados está bloqueado por outro usuário, que está gravando nele neste momento. "
                     "Aguarde alguns instantes e tente novamente."},
        FalhaDoBanco{"Full",
                     [](const QString& arquivo) {
                         auto c = db::Connection::openSqlite(arquivo);
                         // The limit belongs to this connection, so the insert must use the same
                         // one. Three pages of 4096 bytes are 12288, far too few for a blob of
                         // 100000.
                         c->exec("PRAGMA max_page_count = 3");
                         c->exec("INSERT INTO T VALUES (zeroblob(100000))");
                     },
                     "database or disk is full",
                     "O disco do banco de dados está cheio: as alterações não puderam ser gravadas. Libere espaço em "
                     "disco e tente novamente."},
        FalhaDoBanco{"MissingTable",
                     [](const QString& arquivo) { db::Connection::openSqlite(arquivo)->exec("DELETE FROM FILIAL"); },
                     "no such table: FILIAL",
                     "O banco de dados não tem um objeto que o sistema usa (FILIAL). Verifique com o administrador "
                     "do sistema a versão do banco de dados."},
        // A table the name of whose object the engine gives with its schema: the user reads the name alone.
        FalhaDoBanco{"MissingTableOfAView",
                     [](const QString& arquivo) {
                         auto c = db::Connection::openSqlite(arquivo);
                         c->exec("CREATE VIEW V AS SELECT X FROM T");
                         // SQLite lets the table go although the view still refers to it; the
                         // failure comes only when the view is read.
                         c->exec("DROP TABLE T");
                         c->scalar("SELECT COUNT(*) FROM V");
                     },
                     "no such table: main.T",
                     "O banco de dados não tem um objeto que o sistema usa (T). Verifique com o administrador "
                     "do sistema a versão do banco de dados."},
        // A damaged page read by the stored code: the engine's text comes back with the generic error code.
        FalhaDoBanco{"DamagedPageReadByStoredCode",
                     [](const QString& arquivo) {
                         // The overwrite below counts on this page size: page 2 then covers bytes
                         // 4096 to 8191, while page 1 with the header and schema stays intact.
                         ASSERT_EQ(db::Connection::openSqlite(arquivo)->scalar("PRAGMA page_size").toInt(), 4096);
                         ASSERT_TRUE(testing_db::overwriteFile(arquivo, 4096, 4096)); // page 2: the table T
                         // Opened after the damage, so no page cached earlier can hide it.
                         auto c = db::Connection::openSqlite(arquivo);
                         // A plain pointer is enough for the callback, as the function is
                         // registered on the very connection it queries and is called only while
                         // that connection is open.
                         db::Connection* sessao = c.get();
                         c->registerFunction("CONTA_T", 0, [sessao](const std::vector<db::Value>&) {
                             return sessao->scalar("SELECT COUNT(*) FROM T");
                         });
                         // The inner query fails inside the function and the outer statement
                         // reports it, so the explanation has to be recognised by the text and not
                         // by the error code alone.
                         c->scalar("SELECT CONTA_T()");
                     },
                     "database disk image is malformed",
                     "O arquivo do banco de dados está danificado ou não é um banco de dados. Chame o administrador "
                     "do sistema para restaurar uma cópia de segurança."},
        FalhaDoBanco{"NotADatabase",
                     [](const QString& arquivo) {
                         QFile f(arquivo);
                         f.open(QIODevice::WriteOnly);
                         f.write(QByteArray(8192, 'x'));
                         // Closed before the engine opens the file, so the replaced contents are
                         // fully written.
                         f.close();
                         // SQLite checks the header when it first reads the file, so a query
                         // follows the opening to make sure that happens.
                         db::Connection::openSqlite(arquivo)->scalar("SELECT COUNT(*) FROM T");
                     },
                     "file is not a database",
                     "O arquivo do banco de dados está danificado ou não é um banco de dados. Chame o administrador "
                     "do sistema para restaurar uma cópia de segurança."}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
