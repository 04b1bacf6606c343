// The search form: styles, search by field, operator and letter case, the one-row close, cancel, ROWID, sorting,
// and hostile search texts.
#include "forms/base/db_controls.h"
#include "forms/base/pesquisa_global.h"
#include "tests/forms/forms_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

using namespace forms_test;
using testing_ui::ScriptedMessages;
using testing_ui::ScriptedModals;

namespace {

// ROWID comes first, so counting fields from 1 gives CODIGO 2, DESCRICAO 3 and VALOR 4. The
// numbers passed to Open depend on this order.
const QString kSql = "SELECT ROWID, CODIGO, DESCRICAO, VALOR FROM PRODUTO_TESTE";

// Keeps one form for the whole test, so repeated Open calls also check what one use leaves for the
// next. Open returns only after the dialog has ended, so checks on the visible form sit in a
// driver.
class PesquisaTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = std::make_unique<TF_PesquisaGlobal5>();
    }
    void TearDown() override {
        // The form holds a query on the fixture's connection, so it goes before the base teardown.
        form.reset();
        FormsTest::TearDown();
    }
    /// Searches with the bar: field, operator, text and letter-case mode.
    void search(const QString& field, const QString& op, const QString& text, QRadioButton* mode = nullptr) {
        form->ComboBox1->setCurrentText(field);
        form->ComboBox2->setCurrentText(op);
        form->Word_Search->setText(text);
        (mode ? mode : form->RadioMaiuscula)->setChecked(true);
        // The button is enabled only while the edit has text, and click() does nothing on a
        // disabled button. An empty search therefore has to go through the menu action or Enter.
        form->B_Localiza->click();
    }
    // Returns -1 for a closed query, to tell it from an open one without rows.
    int rows() { return form->Query().active() ? form->Query().recordCount() : -1; }
    std::unique_ptr<TF_PesquisaGlobal5> form;
};

TEST_F(PesquisaTest, SingleStyleReturnsTheChosenRowOrNullWhenCancelled) {
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_FALSE(form->Panel1->isVisible());
        EXPECT_FALSE(form->B_Localiza->isVisible());
        EXPECT_FALSE(form->Pesquisar1->isEnabled());
        EXPECT_EQ(rows(), 5);
        // Row indexes start at 0, so with the sort by CODIGO this is the third row, code 3. Open
        // then returns its field 3, D'AVILA.
        form->Query().moveTo(2);
        form->B_OK->click();
        return form->result();
    });
    EXPECT_EQ(form->Open(kSql, 3, 2, 1, pgSingle, "CODIGO").toString(), "D'AVILA");
    // The same form is opened again and cancelled: the row chosen before must not come back as the
    // result, and the query must end closed.
    modals.drivers.push_back([&](QDialog&) {
        form->B_Cancela->click();
        return form->result();
    });
    EXPECT_TRUE(form->Open(kSql, 3, 2, 1, pgSingle, "CODIGO").isNull());
    EXPECT_FALSE(form->Query().active());
}

TEST_F(PesquisaTest, RowIdIsHiddenAndLeftOutOfTheFieldList) {
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_EQ(form->ComboBox1->findText("ROWID"), -1);
        // Four columns less ROWID. The default field is still counted in the statement: 3 means
        // DESCRICAO, although VALOR is the third entry of the box.
        EXPECT_EQ(form->ComboBox1->count(), 3);
        EXPECT_EQ(form->ComboBox1->currentText(), "DESCRICAO");  // DefaultField 3 counts ROWID
        EXPECT_EQ(form->ComboBox2->currentText(), "Contendo");
        EXPECT_TRUE(form->DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(form->B_Localiza->isEnabled());
        form->Word_Search->setText("x");
        EXPECT_TRUE(form->B_Localiza->isEnabled());
        return int(QDialog::Rejected);
    });
    form->Open(kSql, 2, 3, 3, pgWordSearch);
}

TEST_F(PesquisaTest, OneRowFoundClosesWithThatRowSeveralStayOpen) {
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog&) {
        // Three matches leave the form open on the first of them; the next search finds only
        // FEIJAO, and the form closes by itself without a click on B_OK.
        search("DESCRICAO", "Iniciado", "a");  // upper-cased: ARROZ, ABC MINUSCULO, ACUCAR; DROP
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(rows(), 3);
        EXPECT_EQ(form->Query().recNo(), 0);
        search("DESCRICAO", "Contendo", "feij");  // the second search replaces the first
        EXPECT_FALSE(form->isVisible());
        // Returns the result that the search itself set when it closed the form.
        return form->result();
    });
    // The first number is the field to return: 2 is CODIGO, which is 2 for FEIJAO.
    EXPECT_EQ(form->Open(kSql, 2, 3, 1, pgWordSearch).toInt(), 2);
    EXPECT_EQ(form->Query().sql().filter("WHERE").size(), 2) << form->Query().sqlText().toStdString();  // marker + one

    // The next use starts with every row and offers the last search text, selected.
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_EQ(rows(), 5);
        EXPECT_EQ(form->Word_Search->text(), "feij");
        EXPECT_EQ(form->Word_Search->selectedText(), "feij");
        EXPECT_TRUE(form->B_Localiza->isEnabled());
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(form->Open(kSql, 2, 3, 1, pgWordSearch).isNull());
}

TEST_F(PesquisaTest, MenusHoldTheirItems) {
    auto names = [](QMenu* m) {
        QStringList l;
        // Without an argument, toString gives Qt's portable key names, so the expected texts do
        // not depend on the system's language.
        for (QAction* a : m->actions()) l << a->objectName() + ' ' + a->text() + ' ' + a->shortcut().toString();
        return l;
    };
    EXPECT_EQ(names(form->findChild<QMenu*>("PopupMenu1")),
              (QStringList{"Pesquisar1 &Localizar F3", "OK1 OK Return", "Cancela1 Cancela Esc"}));
    EXPECT_EQ(names(form->findChild<QMenu*>("PopupMenu2")), QStringList{"Localizar1 Localizar Return"});
}

TEST_F(PesquisaTest, F3AndEnterSearchAlsoWithAnEmptyText) {
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog&) {
        // Narrows the list to three rows first, so that five rows afterwards prove the empty
        // search really ran.
        search("DESCRICAO", "Iniciado", "a");
        EXPECT_EQ(rows(), 3);
        form->Word_Search->clear();
        EXPECT_FALSE(form->B_Localiza->isEnabled());
        // The action works while the button is disabled, which makes it a way to search with no
        // text.
        ui::guarded([&] { form->Pesquisar1->trigger(); });  // F3: the empty text matches every row
        EXPECT_EQ(rows(), 5);
        search("DESCRICAO", "Iniciado", "a");
        form->Word_Search->clear();
        // Emits the edit's signal directly instead of sending a key press.
        ui::guarded([&] { emit form->Word_Search->returnPressed(); });  // Enter
        EXPECT_EQ(rows(), 5);
        return int(QDialog::Rejected);
    });
    form->Open(kSql, 2, 3, 1, pgWordSearch);
}

struct CaseMode {
    // Object name of the radio button, looked up with findChild.
    const char* mode;
    const char* op;
    const char* text;
    int rows;
};

class LetterCase : public PesquisaTest, public ::testing::WithParamInterface<CaseMode> {};

// The count is taken inside the driver, before Open ends and the query may be closed. A search
// with one match has already closed the form by then, but its query is still open.
TEST_P(LetterCase, ModeDecidesHowTextAndColumnCompare) {
    const CaseMode c = GetParam();
    ScriptedModals modals;
    int found = -1;
    modals.drivers.push_back([&](QDialog&) {
        search("DESCRICAO", c.op, c.text, form->findChild<QRadioButton*>(c.mode));
        found = rows();
        return int(QDialog::Rejected);
    });
    form->Open(kSql, 2, 3, 1, pgWordSearch);
    EXPECT_EQ(found, c.rows);
}

// Capitals and small letters convert both sides, so "minus" and "MINUS" both find 'abc minusculo';
// the identical mode converts neither. With ">=" and "D" the three rows are D'AVILA, FEIJAO and
// 'abc minusculo', because small letters sort after capitals.
INSTANTIATE_TEST_SUITE_P(Modes, LetterCase,
                         ::testing::Values(CaseMode{"RadioMaiuscula", "Contendo", "minus", 1},
                                           CaseMode{"RadioMinuscula", "Contendo", "MINUS", 1},
                                           CaseMode{"RadioIdentico", "Contendo", "MINUS", 0},
                                           CaseMode{"RadioIdentico", "Contendo", "minus", 1},
                                           CaseMode{"RadioIdentico", "Finalizado", "ROZ", 1},
                                           CaseMode{"RadioIdentico", "<>", "ARROZ", 4},
                                           CaseMode{"RadioIdentico", ">=", "D", 3}));

struct KindCase {
    const char* field;
    const char* op;
    const char* text;
    int rows;  // -1: refused with a message, the rows stay
};

class ComparesByKind : public PesquisaTest, public ::testing::WithParamInterface<KindCase> {};

// In the default mode (capitals) only text takes the letter case: numbers and dates compare as such.
TEST_P(ComparesByKind, NumbersAndDatesInTheDefaultMode) {
    const KindCase c = GetParam();
    ScriptedModals modals;
    ScriptedMessages msgs;
    // Differs from the -1 that rows() gives for a closed query, so a driver that never ran can be
    // recognised.
    int found = -2;
    modals.drivers.push_back([&](QDialog&) {
        search(c.field, c.op, c.text);
        found = rows();
        return int(QDialog::Rejected);
    });
    // This statement has no ROWID, so CODIGO is field 1 and DESCRICAO field 2, one less than with
    // kSql.
    form->Open("SELECT CODIGO, DESCRICAO, VALOR, DATA FROM PRODUTO_TESTE", 1, 2, 1, pgWordSearch);
    if (c.rows < 0) {
        // A refused value leaves the five rows on screen and gives exactly one message.
        EXPECT_EQ(found, 5);
        EXPECT_EQ(msgs.shown.size(), 1u);
    } else {
        EXPECT_EQ(found, c.rows);
        EXPECT_TRUE(msgs.shown.empty());
    }
}

// Compared as text, "10" would sort before "5" and the first case would count five rows instead of
// four. A decimal comma is accepted here: 10,5 finds 10.5. Contendo on a date searches its
// day/month/year form, so "/01/2020" finds the 5th and the 31st of January.
INSTANTIATE_TEST_SUITE_P(Kinds, ComparesByKind,
                         ::testing::Values(KindCase{"CODIGO", "<", "5", 4}, KindCase{"CODIGO", ">", "4", 1},
                                           KindCase{"VALOR", ">=", "7", 3}, KindCase{"VALOR", "=", "10,5", 1},
                                           KindCase{"DATA", "<", "01/01/2020", 1},
                                           KindCase{"DATA", "=", "31/01/2020", 1},
                                           KindCase{"DATA", "Contendo", "/01/2020", 2},
                                           KindCase{"CODIGO", "<", "abc", -1},
                                           KindCase{"DATA", "=", "31/02/2020", -1}));

// The search leaves ARROZ and ACUCAR; DROP. By CODIGO the first would be ARROZ, so ACUCAR on top
// shows that the new sort replaced the one given to Open while the condition stayed.
TEST_F(PesquisaTest, TitleClickAfterASearchKeepsTheConditionAndSorts) {
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog&) {
        search("DESCRICAO", "Contendo", "AR");
        EXPECT_EQ(rows(), 2);
        form->DBGrid1TitleClick(form->Query().fieldIndex("DESCRICAO"));
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(form->Query().valueAt(0, 2).toString(), "ACUCAR; DROP");
        EXPECT_EQ(form->Query().sql().last(), "ORDER BY \"DESCRICAO\"");
        return int(QDialog::Rejected);
    });
    form->Open(kSql, 2, 3, 1, pgWordSearch, "CODIGO");
}

TEST_F(PesquisaTest, RejectedSearchKeepsThePreviousRows) {
    ScriptedModals modals;
    ScriptedMessages msgs;
    modals.drivers.push_back([&](QDialog&) {
        // Calls the handler directly rather than through click(), so the exception reaches
        // EXPECT_THROW without passing through Qt's signal call.
        EXPECT_THROW(
            {
                form->ComboBox1->addItem("NAO_EXISTE");
                form->ComboBox1->setCurrentText("NAO_EXISTE");
                form->Word_Search->setText("x");
                form->B_LocalizaClick();
            },
            std::exception);
        // The query must be open again with its earlier rows, not left closed by the failed
        // statement.
        EXPECT_EQ(rows(), 5);
        return int(QDialog::Rejected);
    });
    form->Open(kSql, 2, 3, 1, pgWordSearch);
}

// Hostile search texts: each finds only rows that really contain it and changes nothing.
struct Hostile {
    const char* text;
    int rows;
};

class HostileSearch : public PesquisaTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileSearch, TextIsALiteralNeverSql) {
    const Hostile h = GetParam();
    ScriptedModals modals;
    ScriptedMessages msgs;
    int found = -1;
    modals.drivers.push_back([&](QDialog&) {
        form->ComboBox1->setCurrentText("DESCRICAO");
        form->ComboBox2->setCurrentText("Contendo");
        form->Word_Search->setText(h.text);
        // The identical mode leaves the letters as typed, so the counts depend only on how the
        // text is quoted.
        form->RadioIdentico->setChecked(true);
        ui::guarded([&] { form->B_LocalizaClick(); });
        found = rows();
        return int(QDialog::Rejected);
    });
    form->Open(kSql, 2, 3, 1, pgWordSearch);
    EXPECT_EQ(found, h.rows);
    // Read from the table itself, so a change made by the search would show even if its row count
    // were right.
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(descricao(1), "ARROZ");
    EXPECT_TRUE(msgs.shown.empty());
}

// A single apostrophe finds D'AVILA, while two in a row occur nowhere. The marker text is searched
// for like other text and not taken for the marker in the statement. The percent sign keeps its
// LIKE meaning and matches all five rows.
INSTANTIATE_TEST_SUITE_P(Texts, HostileSearch,
                         ::testing::Values(Hostile{"D'AVILA", 1}, Hostile{"'", 1}, Hostile{"''", 0},
                                           Hostile{"' OR '1'='1", 0}, Hostile{"') OR 1=1 --", 0},
                                           Hostile{"; DROP", 1}, Hostile{"x'; DELETE FROM PRODUTO_TESTE; --", 0},
                                           Hostile{"/* Clausula WHERE */", 0}, Hostile{"\" OR 1=1 --", 0},
                                           Hostile{"%", 5}));

// Needs neither a form nor a database. The text is trimmed and its apostrophes doubled, the
// operator decides where the wildcards go, and a comparison such as >= also gets a quoted text.
// Each result ends with a blank.
TEST(PredicadoText, QuotesAndPatterns) {
    EXPECT_EQ(TF_PesquisaBase::Predicado("Contendo", " D'AVILA "), "LIKE '%D''AVILA%' ");
    EXPECT_EQ(TF_PesquisaBase::Predicado("Iniciado", "a"), "LIKE 'a%' ");
    EXPECT_EQ(TF_PesquisaBase::Predicado("Finalizado", "a"), "LIKE '%a' ");
    EXPECT_EQ(TF_PesquisaBase::Predicado(">=", "10"), ">= '10' ");
}

} // namespace

namespace {

// Unlike the form of the fixture, this one offers ROWID as a field and stays open when a search
// leaves one row, so the driver has to confirm with B_OK.
TEST_F(PesquisaTest, SecondVariantKeepsRowIdAndNeverClosesBySearching) {
    TF_PesquisaGlobal2 form2;
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_EQ(form2.ComboBox1->itemText(0), "ROWID");
        EXPECT_EQ(form2.ComboBox2->itemText(0), "Contendo");
        form2.ComboBox1->setCurrentText("DESCRICAO");
        form2.ComboBox2->setCurrentText("Contendo");
        form2.Word_Search->setText("feij");
        form2.B_Pesquisa->click();
        EXPECT_TRUE(form2.isVisible());
        EXPECT_EQ(form2.Query().recordCount(), 1);
        form2.B_OK->click();
        return form2.result();
    });
    EXPECT_EQ(form2.Open(kSql, 3, 3, 1, pgWordSearch).toString(), "FEIJAO");
}

TEST_F(PesquisaTest, FirstVariantBindsTheSearchTextAndKeepsTheChosenRow) {
    TF_PesquisaGlobal form1;
    form1.Query().setSql(QStringList{"SELECT CODIGO, DESCRICAO FROM PRODUTO_TESTE",
                                     "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY CODIGO"});
    // The parameter needs a value before Open runs the statement, and "%" lets every product
    // through.
    form1.Query().bind("WordSearch", db::Value("%"));
    form1.ResultField = 2;
    form1.WordSearch = true;
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_TRUE(form1.Panel1->isVisible());
        form1.RadioButton2->setChecked(true);
        // The statement puts the column in capitals, so this text finds D'AVILA only if it is
        // trimmed and turned into capitals before it is bound.
        form1.Word_Search->setText(" d' ");
        form1.Search();
        EXPECT_EQ(form1.Query().recordCount(), 1);
        form1.B_OK->click();
        return form1.result();
    });
    EXPECT_EQ(form1.Open().toString(), "D'AVILA");
    // Fields count from 1, and the chosen row can still be read after the dialog has closed:
    // CODIGO is 3.
    EXPECT_EQ(form1.GetResults(1).toInt(), 3);
}

// ATIVO is 0 only for code 3, whose VALOR is null, so four rows are active and one is not. SEL
// holds the tick of each row, and the result lists the CODIGO of the ticked ones.
TEST_F(PesquisaTest, ReportVariantReturnsTheTickedRowsOfAMultipleSelection) {
    TF_PesquisaGlobal5Report form5;
    form5.parametrosPesquisa.Sql = "SELECT 0 AS SEL, CODIGO, DESCRICAO, CASE WHEN VALOR IS NULL THEN 0 ELSE 1 END AS ATIVO "
                                   "FROM PRODUTO_TESTE";
    form5.parametrosPesquisa.utilizaMultiplasSelecao = true;
    form5.parametrosPesquisa.DefaultField = 3;
    ScriptedModals modals;
    ScriptedMessages msgs;
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_TRUE(form5.pnlAtivo->isVisible());  // the statement has an ATIVO column
        EXPECT_EQ(form5.ComboBox1->findText("SEL"), -1);
        EXPECT_EQ(form5.ComboBox1->findText("ATIVO"), -1);
        EXPECT_EQ(form5.Query().recordCount(), 4);  // active rows only at start
        // With both boxes off the search asks for a situation instead of running; chkInativos is
        // not ticked until later.
        form5.chkAtivos->setChecked(false);
        form5.Search();
        EXPECT_EQ(msgs.texts(), QStringList{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
        form5.chkAtivos->setChecked(true);
        form5.chkInativos->setChecked(true);
        ui::guarded([&] { form5.Search(); });
        EXPECT_EQ(form5.Query().recordCount(), 5);
        // Locates the row instead of assuming its place. A -1 would give an invalid model index,
        // whose colour is not red, so a missing row fails the check.
        const int inactive = form5.Query().locate("CODIGO", db::Value(3)) ? form5.Query().recNo() : -1;
        EXPECT_EQ(form5.DBGrid1->model()->index(inactive, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(form5.DBGrid1->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // Ticks all five rows; the edit that follows clears the first one, code 1, which leaves 2,
        // 3, 4 and 10.
        form5.SelecionarTodos();
        form5.Query().moveTo(0);
        form5.Query().edit();
        form5.Query().fieldByName("SEL").setValue(db::Value(0));
        form5.Query().post();
        form5.B_OK->click();
        return form5.result();
    });
    std::unique_ptr<QStringList> chosen = form5.Open();
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"2", "3", "4", "10"}));
    EXPECT_TRUE(form5.parametrosPesquisa.Sql.isEmpty());  // parameters cleared after every Open
}

TEST_F(PesquisaTest, ReportVariantTicksTheRowOnADoubleClickButNotOnEnter) {
    TF_PesquisaGlobal5Report form5;
    // Open clears the parameters, so they must be filled in again before each use.
    auto multiple = [&] {
        form5.parametrosPesquisa.Sql = "SELECT 0 AS SEL, CODIGO, DESCRICAO FROM PRODUTO_TESTE ORDER BY CODIGO";
        form5.parametrosPesquisa.utilizaMultiplasSelecao = true;
        form5.parametrosPesquisa.DefaultField = 3;
    };
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_EQ(form5.Query().recordCount(), 5);
        form5.Query().moveTo(1);
        // Sent straight to the grid. Row 1 is current but not ticked, so Enter has to yield an
        // empty list, not a null pointer and not code 2.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form5.DBGrid1, &enter);  // confirms the ticked rows: none
        return form5.result();
    });
    multiple();
    std::unique_ptr<QStringList> chosen = form5.Open();
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->isEmpty());

    modals.drivers.push_back([&](QDialog&) {
        form5.Query().moveTo(1);
        // In a multiple selection the double click both ticks the current row and confirms, so
        // code 2 comes back without B_OK.
        form5.DBGrid1->onDblClick();
        return form5.result();
    });
    multiple();
    chosen = form5.Open();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList{"2"});
}

TEST_F(PesquisaTest, ReportVariantInItsOwnLoopAnswersAOneRowResultAtOnce) {
    // Lets Open run its own event loop here, with no driver answering for it.
    testing_ui::RealModalLoops real;
    TF_PesquisaGlobal5Report form5;
    // Declared after the form it refers to, so it is destroyed first. Its flag shows whether the
    // loop had to be ended from outside.
    testing_ui::HangGuard guard(form5);
    form5.parametrosPesquisa.Sql = "SELECT CODIGO, DESCRICAO FROM PRODUTO_TESTE WHERE CODIGO = 2";
    std::unique_ptr<QStringList> chosen = form5.Open();
    EXPECT_FALSE(guard.fired);
    ASSERT_TRUE(chosen);
    // Without multiple selection the list holds the fields of the one chosen row, not one code per
    // row.
    EXPECT_EQ(*chosen, (QStringList{"2", "FEIJAO"}));

    // Several rows: the window waits for the user, who double-clicks the second row.
    form5.parametrosPesquisa.Sql = "SELECT CODIGO, DESCRICAO FROM PRODUTO_TESTE ORDER BY CODIGO";
    // Must be registered before Open, which does not return until the dialog ends.
    testing_ui::onNextModal([&](QWidget&) {
        form5.Query().moveTo(1);
        form5.DBGrid1->onDblClick();
    });
    chosen = form5.Open();
    EXPECT_FALSE(guard.fired);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (QStringList{"2", "FEIJAO"}));
}

} // namespace
