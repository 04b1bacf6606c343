// The single and consult forms: Enter moves on, memos keep their Enter, Esc closes; the title-click sort; the
// export dialog.
#include "forms/base/db_controls.h"
#include "forms/base/detail_grid5.h"
#include "forms/base/entry_grid5.h"
#include "forms/base/preview_form.h"
#include "forms/base/export_dialog.h"
#include "forms/base/global_form5.h"
#include "forms/base/print_form.h"
#include "platform/ui/language.h"
#include "tests/forms/forms_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace forms_test;
using testing_ui::ScriptedMessages;

namespace {

// Delivers the key straight to the widget and returns once it has been handled, so the checks can
// follow at once. Return carries the text "\r" as a real keyboard sends it; other keys carry none.
void press(QWidget* w, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : QString());
    QApplication::sendEvent(w, &down);
}

TEST(SingleForm, EnterMovesOnExceptInAMemoAndEscCloses) {
    TF_Single_Form5 form;
    auto* a = new QLineEdit(form.ClientArea());
    auto* b = new QLineEdit(form.ClientArea());
    auto* memo = new QPlainTextEdit(form.ClientArea());
    form.ClientLayout()->addWidget(a);
    form.ClientLayout()->addWidget(b);
    form.ClientLayout()->addWidget(memo);
    form.show();
    // Makes the form the active window explicitly, so that the focus changes below do not depend
    // on a window manager.
    QApplication::setActiveWindow(&form);
    a->setFocus();
    ASSERT_EQ(form.focusWidget(), a);
    press(a, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), b);
    memo->setFocus();
    press(memo, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), memo);
    // The line break proves that the memo received the Enter; focus staying put would not show
    // that by itself.
    EXPECT_EQ(memo->toPlainText(), "\n");
    // Pressed inside the memo, so closing must also work from a control that handles keys itself.
    press(memo, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// One form and what Esc does to it. `make` is a factory because the parameters are built when the
// tests are registered, before there is a fixture to create a form in; `name` becomes the test's
// suffix.
struct EscCase {
    const char* name;
    std::function<std::unique_ptr<TF_Global_Form5>()> make;
    bool closes;
};

class EscKey : public FormsTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscKey, ClosesOnlyTheFormsThatBindIt) {
    ScriptedMessages msgs;
    testing_ui::ScriptedModals modals;
    std::unique_ptr<TF_Global_Form5> form = GetParam().make();
    // Gives each kind of form the same focused child, so Esc has to travel from a control up to
    // the form.
    auto* edit = new QLineEdit(form->ClientArea());
    form->ClientLayout()->addWidget(edit);
    form->show();
    QApplication::setActiveWindow(form.get());
    edit->setFocus();
    press(edit, Qt::Key_Escape);
    EXPECT_EQ(form->isVisible(), !GetParam().closes);
    // Closes the forms that Esc rightly left open, browse and print.
    form->close();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EscKey,
    ::testing::Values(EscCase{"single", [] { return std::make_unique<TF_Single_Form5>(); }, true},
                      EscCase{"consult", [] { return std::make_unique<TF_Consult_Form5>(); }, true},
                      EscCase{"record_editor", [] { return std::make_unique<TF_DetailGrid5>(); }, true},
                      EscCase{"preview", [] { return std::make_unique<TF_Preview>(); }, true},
                      EscCase{"browse",
                              [] {
                                  // This form gets its query before it is shown, so its factory
                                  // needs more than a plain construction.
                                  auto f = std::make_unique<TF_EntryGrid5>();
                                  f->MainTable->setSql(kProdutoSql);
                                  return f;
                              },
                              false},
                      EscCase{"print", [] { return std::make_unique<TF_Print_Form5>(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleForm, ExitButtonClosesAndFollowsTheLanguage) {
    TF_Single_Form5 form;
    form.show();
    ui::LanguageDispatcher::instance().setActiveLanguage(3);
    EXPECT_EQ(form.B_Sair->text(), "E&xit");
    // The active language is shared by the whole process. Going back to 1 checks the second
    // caption and also leaves Portuguese for the tests that follow.
    ui::LanguageDispatcher::instance().setActiveLanguage(1);
    EXPECT_EQ(form.B_Sair->text(), "&Sair");
    form.B_Sair->click();
    EXPECT_FALSE(form.isVisible());
}

class ConsultFormTest : public FormsTest {};

TEST_F(ConsultFormTest, TitleClickAppendsTheMarkersAndKeepsParameters) {
    TF_Consult_Form5 form;
    db::Query q;
    // Starts without the marker lines, so the first click has to add them as well as the order.
    q.setSql(QStringList{"SELECT CODIGO, DESCRICAO FROM PRODUTO_TESTE", "WHERE CODIGO > :MINIMO"});
    q.bind("MINIMO", db::Value(2));
    q.open();
    // Declared after the form, its parent, so it is destroyed first; the other way round the form
    // would delete an object that lives on the stack.
    TDBGrid grid(form.ClientArea());
    grid.setDataset(&q);
    form.CliqueTitulo(&grid, 1);
    EXPECT_EQ(q.sql(), (QStringList{"SELECT CODIGO, DESCRICAO FROM PRODUTO_TESTE", "WHERE CODIGO > :MINIMO",
                                    "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}));
    // The three records are those with a code above 2, so the value bound to MINIMO survived the
    // rewriting of the SQL.
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.valueAt(0, 1).toString(), "ACUCAR; DROP");
    form.CliqueTitulo(&grid, 0);  // a second click replaces the order
    // Still five lines: two of the query, two markers and one order. The order line was replaced,
    // not added to.
    EXPECT_EQ(q.sql().size(), 5);
    EXPECT_EQ(q.sql().last(), "ORDER BY \"CODIGO\"");
    // Sorted by code, the first record is the smallest one above 2.
    EXPECT_EQ(q.valueAt(0, 0).toInt(), 3);
    grid.setDataset(nullptr);
}

class ExportDialogTest : public FormsTest {};

TEST_F(ExportDialogTest, SavesInTheChosenFormatAndRefusesAnEmptyPath) {
    ScriptedMessages msgs;
    QStringList exported;
    // These static hooks replace the real exports and the file dialog, so the test records the
    // calls and writes no file. They hold for the process, and the first two refer to the local
    // `exported`, hence the reset to null at the end.
    TF_RelatorioExportar::exportarPdf = [&](TF_Print_Form5&, report::Report*, const QString& c) { exported << "PDF " + c; };
    TF_RelatorioExportar::exportarExcel2 = [&](TF_Print_Form5&, db::Dataset*, const QString& c) { exported << "XLS " + c; };
    TF_RelatorioExportar::SaveDialog1 = [](QWidget*) { return QStringLiteral("/tmp/rel.xlsx"); };
    // The dialog puts a print form of its own in this global while it lives and gives back the
    // earlier one when destroyed, which is why it sits in an inner block.
    TF_Print_Form5* before = F_Print_Form5;
    {
        TF_RelatorioExportar dialog;
        EXPECT_NE(F_Print_Form5, before);
        dialog.show();
        EXPECT_EQ(dialog.cxComboFormaExportar->currentText(), "Excel");
        EXPECT_FALSE(dialog.b_detalhe->isVisibleTo(&dialog));
        // The path is still empty, so this click gives the message and exports nothing.
        dialog.B_Localiza->click();
        EXPECT_EQ(msgs.texts(),
                  QStringList{"Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"});
        EXPECT_TRUE(exported.isEmpty());
        // Fills the path from SaveDialog1; the Excel export then takes /tmp/rel.xlsx as it stands.
        dialog.b_arquivo->click();
        dialog.B_Localiza->click();
        dialog.cxComboFormaExportar->setCurrentText("PDF");
        // The path still ends in .xlsx. The PDF export adds its extension and does not swap the
        // old one, giving /tmp/rel.xlsx.pdf, while /tmp/rel below becomes /tmp/rel.pdf.
        dialog.B_Localiza->click();
        dialog.caminho->setText("/tmp/rel");
        dialog.B_Localiza->click();
        EXPECT_TRUE(dialog.isVisible());  // stays open after saving
    }
    EXPECT_EQ(exported, (QStringList{"XLS /tmp/rel.xlsx", "PDF /tmp/rel.xlsx.pdf", "PDF /tmp/rel.pdf"}));
    EXPECT_EQ(F_Print_Form5, before);
    TF_RelatorioExportar::exportarPdf = nullptr;
    TF_RelatorioExportar::exportarExcel2 = nullptr;
    TF_RelatorioExportar::SaveDialog1 = nullptr;
}

} // namespace
