/*
 * Exercises the hooks the UI layer exposes to the program: language, exception handler, message
 * boxes and modal forms. The first tests replace the boxes and modal loops with scripted answers,
 * whose objects hook in when constructed and let go when destroyed. The message box tests keep no
 * such object alive, so real boxes open and a timer answers them from inside their own loop. The
 * language and the exception handler are shared by the whole program, so a test that changes them
 * has to leave a state the next one can start from.
 */
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"
#include "platform/ui/modal.h"
#include "tests/support/ui_script.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The label has its text right after registration, so followLanguage runs the callback once itself
// and each language change runs it again, with no event loop needed. The first expectation relies
// on Portuguese being active when the test starts.
TEST(Language, FormsFollowTheDispatcherAndFallBackToPortuguese) {
    QLabel label;
    ui::followLanguage(&label, [&] { label.setText(ui::tr3("&Novo", "&Nuevo", "&New")); });
    EXPECT_EQ(label.text(), "&Novo");
    ui::LanguageDispatcher::instance().setActiveLanguage(3);
    EXPECT_EQ(label.text(), "&New");
    // Language 3 is still active here: a text given without translations comes back unchanged.
    EXPECT_EQ(ui::tr3(QString::fromUtf8("Apuração")), QString::fromUtf8("Apuração"));
    ui::LanguageDispatcher::instance().setActiveLanguage(7);  // unknown: Portuguese
    EXPECT_EQ(label.text(), "&Novo");
}

// guarded() returns true only when the body finishes. Both failing bodies give false, but only
// "falhou" reaches the handler; the abort leaves no trace in the list.
TEST(Guard, AbortIsSilentOtherErrorsReachTheHandler) {
    testing_ui::ScriptedMessages messages;
    std::vector<QString> handled;
    ui::setExceptionHandler([&](const std::exception& e) { handled.push_back(core::messageOf(e)); });
    EXPECT_FALSE(ui::guarded([] { core::abort(); }));
    EXPECT_FALSE(ui::guarded([] { throw core::Error("falhou"); }));
    EXPECT_TRUE(ui::guarded([] {}));
    EXPECT_EQ(handled, std::vector<QString>{"falhou"});
    // A handler that fails itself still shows the raw text.
    ui::setExceptionHandler([](const std::exception&) { throw std::runtime_error("handler"); });
    ui::guarded([] { throw core::Error("original"); });
    // The text shown is that of the exception thrown by the handler, not "original". One entry in
    // the list also proves that the errors handled earlier opened no box.
    EXPECT_EQ(messages.texts(), QStringList{"handler"});
    // Without a handler the error's own text goes to a message box. Clearing it also keeps the
    // throwing handler out of later tests.
    ui::setExceptionHandler(nullptr);
    ui::guarded([] { throw core::Error("sem handler"); });
    EXPECT_EQ(messages.texts().last(), "sem handler");
}

TEST(MessagesAndModals, ScriptedAnswers) {
    testing_ui::ScriptedMessages messages;
    messages.answers = {ui::MsgResult::Yes};
    EXPECT_TRUE(ui::confirm("Deseja excluir registro?"));
    EXPECT_FALSE(ui::confirm("De novo?"));  // no answer left: No
    testing_ui::ScriptedModals modals;
    modals.drivers.push_back([](QDialog& d) {
        // The form is already shown when the driver receives it.
        EXPECT_TRUE(d.isVisible());
        return int(QDialog::Accepted);
    });
    QDialog d;
    d.setObjectName("F_Teste");
    EXPECT_EQ(ui::execModal(d), QDialog::Accepted);
    // The only driver was used up by the first call, so the form is rejected. Its name is recorded
    // before a driver is looked for, hence twice in the list.
    EXPECT_EQ(ui::execModal(d), QDialog::Rejected);
    EXPECT_EQ(modals.opened, (std::vector<QString>{"F_Teste", "F_Teste"}));
}

} // namespace

// A real message box reads its buttons in the interface language (Qt's own translations).
TEST(MessageBoxTexts, ButtonsInTheInterfaceLanguage) {
    // The labels stand in the order Yes, No, Cancel, the same order in which the loop below reads
    // the buttons.
    const struct {
        int language;
        QStringList botoes;
    } casos[] = {{1, {"Sim", "Não", "Cancelar"}}, {2, {"Sí", "No", "Cancelar"}}, {3, {"Yes", "No", "Cancel"}}};
    for (const auto& c : casos) {
        ui::LanguageDispatcher::instance().setActiveLanguage(c.language);
        QStringList lidos;
        // Must be set up before showMessage, which blocks until the box closes; the step runs
        // inside that call, so its references to locals stay valid.
        testing_ui::onNextModal([&](QWidget& w) {
            auto& box = static_cast<QMessageBox&>(w);
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                lidos << box.button(b)->text().remove('&');
            box.button(QMessageBox::No)->click();
        });
        EXPECT_EQ(ui::showMessage(ui::MsgKind::YesNoCancel, QStringLiteral("Gravar?")), ui::MsgResult::No);
        EXPECT_EQ(lidos, c.botoes) << c.language;
    }
    // The dispatcher outlives the test, so language 1 is put back for those that follow.
    ui::LanguageDispatcher::instance().setActiveLanguage(1);
}

// Each kind of message box shows its icon and its buttons.
TEST(MessageBoxTexts, EachKindShowsItsIconAndButtons) {
    const struct {
        ui::MsgKind kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons botoes;
    } casos[] = {{ui::MsgKind::Warning, QMessageBox::Warning, QMessageBox::Ok},
                 {ui::MsgKind::Information, QMessageBox::Information, QMessageBox::Ok},
                 {ui::MsgKind::Error, QMessageBox::Critical, QMessageBox::Ok},
                 {ui::MsgKind::YesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
                 {ui::MsgKind::WarningYesNo, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No},
                 {ui::MsgKind::InformationYesNo, QMessageBox::Information, QMessageBox::Yes | QMessageBox::No},
                 {ui::MsgKind::YesNoCancel, QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
                 {ui::MsgKind::OkCancel, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel}};
    for (const auto& c : casos) {
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QMessageBox::StandardButtons botoes;
        testing_ui::onNextModal([&](QWidget& w) {
            auto& box = static_cast<QMessageBox&>(w);
            icone = box.icon();
            botoes = box.standardButtons();
            // Closes the box whatever buttons it has; the result is not looked at, only the icon
            // and buttons read while it was open.
            box.reject();
        });
        ui::showMessage(c.kind, QStringLiteral("Texto"));
        EXPECT_EQ(icone, c.icon) << int(c.kind);
        EXPECT_EQ(botoes, c.botoes) << int(c.kind);
    }
}

// What Qt's own translations leave in English: a key's name in a menu, a folder's type and the dates of the file
// dialog, in each interface language.
TEST(QtTexts, KeyNamesFoldersAndDatesInTheInterfaceLanguage) {
    QTemporaryDir pasta;
    ASSERT_TRUE(QDir(pasta.path()).mkdir("Subpasta"));
    QFile arquivo(pasta.filePath("efd.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // A one-digit day tells the formats apart (05/12/2025 against 5/12/25), and December would
    // show as "Dec" if an English month name slipped in.
    ASSERT_TRUE(arquivo.setFileTime(QDateTime(QDate(2025, 12, 5), QTime(10, 30)), QFileDevice::FileModificationTime));
    arquivo.close();
    const struct {
        int language;
        const char *tecla, *pastaTipo, *data;
    } casos[] = {{1, "Enter", "Pasta", "05/12/2025 10:30"}, {2, "Intro", "Carpeta", "5/12/25 10:30"},
                 {3, "Return", "Folder", nullptr}};
    for (const auto& c : casos) {
        ui::LanguageDispatcher::instance().setActiveLanguage(c.language);
        QString tipo, data;
        testing_ui::ScriptedModals modals;
        modals.drivers.push_back([&](QDialog& d) {
            auto* arvore = d.findChild<QTreeView*>("treeView");
            QAbstractItemModel* m = arvore ? arvore->model() : nullptr;
            if (!m) return int(QDialog::Rejected);
            // Gives the row of an entry, or -1. It is searched again at each use because rows may
            // move while the folder loads.
            auto acha = [&](const char* nome) {
                const QModelIndex raiz = arvore->rootIndex();
                for (int r = 0; r < m->rowCount(raiz); ++r)
                    if (m->index(r, 0, raiz).data().toString() == QLatin1String(nome)) return r;
                return -1;
            };
            // The folder is read in the background: wait for its two entries.
            for (int espera = 0; espera < 2000 && (acha("Subpasta") < 0 || acha("efd.txt") < 0); ++espera)
                QTest::qWait(10);
            // The wait ends after 2000 rounds of 10 ms, about 20 seconds. Giving up leaves both
            // texts empty, so the type check fails instead of the test hanging.
            if (acha("Subpasta") < 0 || acha("efd.txt") < 0) return int(QDialog::Rejected);
            // Column 2 of the file dialog's model is the type, column 3 the modification date.
            tipo = m->index(acha("Subpasta"), 2, arvore->rootIndex()).data().toString();
            data = m->index(acha("efd.txt"), 3, arvore->rootIndex()).data().toString();
            return int(QDialog::Rejected);
        });
        QFileDialog dialogo(nullptr, QStringLiteral("Salvar em"), pasta.path());
        // Only Qt's own dialog has the tree view the driver looks for, and detail mode is the one
        // that shows it.
        dialogo.setOptions(QFileDialog::DontUseNativeDialog);
        dialogo.setViewMode(QFileDialog::Detail);
        ui::execModal(dialogo);
        EXPECT_EQ(QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText), QLatin1String(c.tecla)) << c.language;
        EXPECT_EQ(tipo, QLatin1String(c.pastaTipo)) << c.language;
        if (c.data) EXPECT_EQ(data, QLatin1String(c.data)) << c.language;
        // Language 3 has no exact date in the table, so this is its only check on the date.
        EXPECT_FALSE(data.contains("Dec")) << c.language << " " << data.toStdString();
    }
    ui::LanguageDispatcher::instance().setActiveLanguage(1);
}
