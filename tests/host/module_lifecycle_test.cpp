#include "host/module_lifecycle.h"

#include "assessment/apuracao_list_form.h"
#include "data/data_module.h"
#include "erpdb/erpdb.h"
#include "forms/base/erro_form.h"
#include "forms/base/pesquisa_global.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/soap/invokable_registry.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"
#include "tests/support/ui_script.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class Module : public ::testing::Test {
protected:
    void SetUp() override {
        conn = erpdb::open(":memory:", "DEMO");
        host::InicializaModulo();
    }
    void TearDown() override {
        // A list frees its detail form, another window: collect the lists before freeing any.
        QList<QWidget*> lists;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TF_ApuracaoPisCofins*>(w)) lists << w;
        qDeleteAll(lists);
        host::LibExit();
        core::setLocalClock(nullptr);
        ui::LanguageDispatcher::instance().setActiveLanguage(1);
    }
    void session(const QString& name, const QString& value, int order) {
        conn->exec("INSERT INTO zolva_session VALUES (:N, :C, :V)", {{"N", "*BDE*" + name}, {"C", value}, {"V", order}});
    }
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
    session("USER NAME", "DEMO", 2);
    session("LANGUAGE", "2", 1);
    host::DBSync(conn.get());
    EXPECT_EQ(DataModule_Library->Database1.params(), (QStringList{"LANGUAGE=2", "USER NAME=DEMO"}));
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM zolva_session").toInt(), 0);
    EXPECT_TRUE(DataModule_Library->Database1.attached());
    EXPECT_EQ(ui::LanguageDispatcher::instance().activeLanguage(), 2);
    EXPECT_EQ(ui::tr3("Novo", "Nuevo", "New"), "Nuevo");
    EXPECT_EQ(ui::tr3("Só em português"), QString::fromUtf8("Só em português"));
}

TEST_F(Module, NoRowsGiveNoParametersAndPortuguese) {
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
    EXPECT_EQ(liveLists(), 1);
}

TEST_F(Module, AClosedModelessScreenFreesItsForms) {
    host::DBSync(conn.get());
    auto vivos = [](const char* classe) {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += w->inherits(classe) ? 1 : 0;
        return n;
    };
    const int printAntes = vivos("TF_Print_Form5");
    for (int vez = 0; vez < 10; ++vez) {
        host::Ex_F_ApuracaoPisCofins(false);
        ASSERT_NE(F_ApuracaoPisCofins, nullptr);
        F_ApuracaoPisCofins->close();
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

TEST_F(Module, UnhandledErrorsReachTheErrorForm) {
    host::DBSync(conn.get());
    testing_ui::ScriptedMessages messages;
    testing_ui::ScriptedModals modals;
    ui::guarded([] { throw core::Error("falhou"); });
    ui::guarded([] { core::abort(); });
    EXPECT_EQ(modals.opened, std::vector<QString>{"F_Erro"});
}

} // namespace
