/*
 * Takes the module through its life inside the test process: start-up, the tie to a database
 * connection, the opening of the assessment list, its failures and the unload; the last test runs
 * the host program as a process of its own. The forms and the data module are globals that the
 * tests share, so the order of calls matters: InicializaModulo creates them, DBSync hands over the
 * connection with its parameters and language, Ex_F_ApuracaoPisCofins opens the list, and LibExit
 * frees the globals. Scripted messages and modals take the user's place and record what was shown.
 */
#include "host/module_lifecycle.h"
#include "host/application_object.h"

#include "assessment/apuracao_list_form.h"
#include "data/data_module.h"
#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"
#include "forms/base/erro_form.h"
#include "forms/base/pesquisa_global.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/soap/invokable_registry.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"
#include "tests/support/ui_script.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Gives each test a fresh database in memory and a started module. DBSync is left to the tests,
// because some of them must write session rows or parameters before it runs.
class Module : public ::testing::Test {
protected:
    void SetUp() override {
        conn = erpdb::open(":memory:", "DEMO");
        host::InicializaModulo();
    }
    // Works from the screens down: lists, module globals, then what the application object owns.
    // The connection is a member and goes after all of them. The local clock and the language
    // belong to the process, so they are put back for the next test.
    void TearDown() override {
        // A list frees its detail form, another window: collect the lists before freeing any.
        QList<QWidget*> lists;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TF_ApuracaoPisCofins*>(w)) lists << w;
        qDeleteAll(lists);
        host::LibExit();
        // What the application object owns (the print forms) goes as at unload.
        host::freeApplicationOwned();
        core::setLocalClock(nullptr);
        ui::LanguageDispatcher::instance().setActiveLanguage(1);
    }
    // Writes one session row. The name is stored with the prefix *BDE*, which DBSync takes off:
    // LANGUAGE with value 2 becomes the parameter LANGUAGE=2.
    void session(const QString& name, const QString& value, int order) {
        conn->exec("INSERT INTO zolva_session VALUES (:N, :C, :V)", {{"N", "*BDE*" + name}, {"C", value}, {"V", order}});
    }
    // Counts the lists among the top-level windows, hidden ones too, so a list that was closed but
    // not freed still shows up.
    static int liveLists() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TF_ApuracaoPisCofins*>(w)) ++n;
        return n;
    }
    std::unique_ptr<db::Connection> conn;
};

TEST_F(Module, StartUpCreatesTheGlobals) {
    EXPECT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report);
    EXPECT_TRUE(F_Erro);
    ASSERT_TRUE(DataModule_Library);
    EXPECT_FALSE(DataModule_Library->Database1.connected());
}

TEST_F(Module, SessionRowsBecomeTheParametersInOrderAndAreDeleted) {
    // Inserted against their order numbers, so the result shows that DBSync sorts by the number
    // and not by insertion.
    session("USER NAME", "DEMO", 2);
    session("LANGUAGE", "2", 1);
    host::DBSync(conn.get());
    EXPECT_EQ(DataModule_Library->Database1.params(), (QStringList{"LANGUAGE=2", "USER NAME=DEMO"}));
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM zolva_session").toInt(), 0);
    EXPECT_TRUE(DataModule_Library->Database1.attached());
    EXPECT_EQ(ui::LanguageDispatcher::instance().activeLanguage(), 2);
    // Language 2 picks the second text. A call that has just the Portuguese text falls back to it,
    // as the next line checks.
    EXPECT_EQ(ui::tr3("Novo", "Nuevo", "New"), "Nuevo");
    EXPECT_EQ(ui::tr3("Só em português"), QString::fromUtf8("Só em português"));
}

TEST_F(Module, NoRowsGiveNoParametersAndPortuguese) {
    // A leftover parameter must vanish: DBSync replaces the list and does not merge into it.
    DataModule_Library->Database1.setParams({"SERVER NAME=x"});
    host::DBSync(conn.get());
    EXPECT_TRUE(DataModule_Library->Database1.params().isEmpty());
    EXPECT_EQ(ui::LanguageDispatcher::instance().activeLanguage(), 1);
}

TEST_F(Module, ALanguageThatIsNotAnIntegerGivesPortuguese) {
    session("LANGUAGE", "es", 1);
    host::DBSync(conn.get());
    EXPECT_EQ(ui::LanguageDispatcher::instance().activeLanguage(), 1);
}

TEST_F(Module, ABadHandleFails) { EXPECT_THROW(host::DBSync(nullptr), std::exception); }

struct ClockCase {
    QTime local;
    bool shown;
};

// The server stands at 12:00:00. A local clock at 15:00:00 or 9:00:00 is exactly three hours off
// and still passes; one second more, 15:00:01 or 8:59:59, is refused with the message. The limit
// is thus inclusive and holds in both directions.
class ClockCheck : public Module, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockCheck, TheModalListNeedsTheClocksWithinThreeHours) {
    host::DBSync(conn.get());
    conn->setServerClock([] { return QDateTime(QDate(2024, 5, 17), QTime(12, 0)); });
    core::setLocalClock([] { return QDateTime(QDate(2024, 5, 17), GetParam().local); });
    testing_ui::ScriptedMessages messages;
    testing_ui::ScriptedModals modals;
    host::Ex_F_ApuracaoPisCofins(true);
    if (GetParam().shown) {
        EXPECT_EQ(modals.opened, std::vector<QString>{"F_ApuracaoPisCofins"});
        EXPECT_TRUE(messages.shown.empty());
    } else {
        EXPECT_TRUE(modals.opened.empty());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
    }
    EXPECT_EQ(liveLists(), 0);  // freed in both cases
}

INSTANTIATE_TEST_SUITE_P(Times, ClockCheck,
                         ::testing::Values(ClockCase{QTime(15, 0), true}, ClockCase{QTime(9, 0), true},
                                           ClockCase{QTime(15, 0, 1), false}, ClockCase{QTime(8, 59, 59), false}));

TEST_F(Module, AModelessThenAModalCallLeaveOneLiveList) {
    host::DBSync(conn.get());
    testing_ui::ScriptedModals modals;
    host::Ex_F_ApuracaoPisCofins(false);
    EXPECT_EQ(liveLists(), 1);
    host::Ex_F_ApuracaoPisCofins(true);
    // Must stay at one: a modal call over an open modeless list may neither leave a second list
    // behind nor end with none.
    EXPECT_EQ(liveLists(), 1);
}

TEST_F(Module, AClosedModelessScreenFreesItsForms) {
    host::DBSync(conn.get());
    auto vivos = [](const char* classe) {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += w->inherits(classe) ? 1 : 0;
        return n;
    };
    // Print forms may exist before the list is opened, so the test compares with this count
    // instead of zero.
    const int printAntes = vivos("TF_Print_Form5");
    // Repeated so that a form left over on each opening would show as a growing count.
    for (int vez = 0; vez < 10; ++vez) {
        host::Ex_F_ApuracaoPisCofins(false);
        ASSERT_NE(F_ApuracaoPisCofins, nullptr);
        F_ApuracaoPisCofins->close();
        // No event loop runs in the test, so the deletions deferred by the close are carried out
        // by hand here, in every round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(liveLists(), 0);
    EXPECT_EQ(vivos("TF_Print_Form5"), printAntes);
    EXPECT_EQ(F_ApuracaoPisCofins, nullptr);
}

TEST_F(Module, LibExitFreesInOrder) {
    std::vector<QString> freed;
    for (QObject* o : std::initializer_list<QObject*>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                                      F_PesquisaGlobal5Report, F_Erro})
        QObject::connect(o, &QObject::destroyed, [&freed, name = o->objectName()] { freed.push_back(name); });
    host::LibExit();
    EXPECT_EQ(freed, (std::vector<QString>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                           "F_PesquisaGlobal5Report", "F_Erro"}));
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    host::InicializaModulo();  // for TearDown
}

// Does without the Module fixture, because CarregaModulo performs the start-up itself. LibExit
// comes before DescarregaModulo, and the service registration outlasts both.
TEST(ModuleLoad, RegistersTheServiceModelsBeforeStartUp) {
    host::CarregaModulo();
    EXPECT_TRUE(host::moduleStarted());  // the test has its application object
    EXPECT_NE(soap::InvRegistry().GetInterfaceByName("ISDMCep"), nullptr);
    host::CarregaModulo();  // a second load registers nothing twice and keeps the globals
    EXPECT_TRUE(F_Erro);
    host::LibExit();
    host::DescarregaModulo();
    EXPECT_NE(soap::InvRegistry().GetInterfaceByName("ISDMCep"), nullptr);  // unload withdraws nothing
}

// The database fails while the list is built (its company query): the error form shows the failure, no list
// is left, and the module goes on working once the database is mended.
class BrokenDatabase : public Module, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(BrokenDatabase, WhileTheListIsBuiltShowsTheErrorForm) {
    host::DBSync(conn.get());
    // Comes after DBSync, so the session is already set up and the failure strikes while the list
    // is built.
    conn->exec(GetParam().second);
    for (bool modal : {true, false}) {
        // Created anew for each mode, so each pass must show exactly one error form of its own.
        testing_ui::ScriptedMessages messages;
        testing_ui::ScriptedModals modals;
        host::Ex_F_ApuracaoPisCofins(modal);
        EXPECT_EQ(modals.opened, std::vector<QString>{"F_Erro"}) << modal;
        EXPECT_EQ(liveLists(), 0) << modal;
    }
}

INSTANTIATE_TEST_SUITE_P(Falhas, BrokenDatabase,
                         ::testing::Values(std::pair{"MissingTable", "DROP TABLE FILIAL"},
                                           std::pair{"MissingColumn", "ALTER TABLE FILIAL DROP COLUMN COLIGADA"}),
                         [](const auto& info) { return std::string(info.param.first); });

// Another session holds the database (past the busy wait, here none) while the list is built: the error form
// says so in Portuguese, and the list opens once the lock is gone.
TEST(ModuleOnALockedDatabase, TheErrorFormSaysAnotherUserHoldsIt) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("erp.db");
    auto conn = erpdb::open(arquivo, "DEMO");
    // With a write-ahead journal nobody's lock keeps a reader out; a database kept with a rollback journal (as
    // another program may keep it) is held whole by a session that writes.
    conn->exec("PRAGMA journal_mode = DELETE");
    host::InicializaModulo();
    host::DBSync(conn.get());
    sqlite3* outro = nullptr;
    // The lock is taken after DBSync, which has to read and delete the session rows first.
    ASSERT_EQ(sqlite3_open(arquivo.toUtf8().constData(), &outro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Without a wait the locked read fails at once, which keeps the test quick.
    conn->exec("PRAGMA busy_timeout = 0");
    testing_ui::ScriptedModals modals;
    QString mostrado;
    modals.drivers.push_back([&](QDialog& form) {
        // Read while the error form is open; after the call just this copy of the text remains.
        mostrado = form.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        return int(QDialog::Accepted);
    });
    host::Ex_F_ApuracaoPisCofins(false);
    EXPECT_EQ(modals.opened, std::vector<QString>{"F_Erro"});
    EXPECT_EQ(mostrado, QStringLiteral("O banco de dados está bloqueado por outro usuário, que está gravando nele neste "
                                       "momento. Aguarde alguns instantes e tente novamente."));
    sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(outro);
    // The same call on the same connection now succeeds, so the failed attempt left nothing that
    // blocks the module. There is no fixture here, so the list and the globals are freed by hand
    // below.
    host::Ex_F_ApuracaoPisCofins(false);
    EXPECT_NE(F_ApuracaoPisCofins, nullptr);
    delete F_ApuracaoPisCofins;
    host::LibExit();
    host::freeApplicationOwned();
}

TEST_F(Module, UnhandledErrorsReachTheErrorForm) {
    host::DBSync(conn.get());
    testing_ui::ScriptedMessages messages;
    testing_ui::ScriptedModals modals;
    ui::guarded([] { throw core::Error("falhou"); });
    // An abort ends the action silently. Two exceptions are thrown, but one error form is
    // expected, the one for core::Error.
    ui::guarded([] { core::abort(); });
    EXPECT_EQ(modals.opened, std::vector<QString>{"F_Erro"});
}

} // namespace

namespace {

// The host program's picture mode ends also when the module shows an error modally at start: a database that
// lacks the assessments' table (the message is the picture).
TEST(HostProgram, ScreenshotEndsWhenTheModuleShowsAnErrorAtStart) {
    QTemporaryDir pasta;
    const QString banco = pasta.filePath("erp.db"), foto = pasta.filePath("tela.png");
    {
        auto conn = erpdb::open(banco, erpdb::demo::kUser);
        erpdb::demo::fillDemoData(*conn);
        conn->exec("DROP TABLE APURACAO_PIS_COFINS");
    }
    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the system environment, so the host runs without a display and keeps its
    // other settings.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(ERP_HOST_PATH), {"--database", banco, "--module", QStringLiteral(ERP_MODULE_PATH),
                                               "--screenshot", foto});
    ASSERT_TRUE(host.waitForStarted(30000));
    const bool terminou = host.waitForFinished(120000);
    // Killed before the assertion, which would otherwise leave the test with the process still
    // running.
    if (!terminou) host.kill();
    ASSERT_TRUE(terminou) << "erp_host did not end";
    // A module error shown at start still counts as a finished picture run, so the exit code is 0
    // and the file must exist.
    EXPECT_EQ(host.exitCode(), 0) << host.readAll().toStdString();
    EXPECT_TRUE(QFile::exists(foto));
}

} // namespace
