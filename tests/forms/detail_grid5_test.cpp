// The record editor: new, change, view and delete on a small table; failing saves; the read-only lock; the
// close prompt.
#include "forms/base/db_controls.h"
#include "forms/base/detail_grid5.h"
#include "platform/core/errors.h"
#include "tests/forms/forms_fixture.h"

#include <QApplication>
#include <QTest>

using namespace forms_test;
using testing_ui::ScriptedMessages;
using testing_ui::ScriptedModals;

namespace {

// A minimal descendant of the record editor: two edits and a grid. The constructor only builds the
// controls; the edits are tied to data in FormShow, because the dataset arrives with each run, not
// with the constructor.
class ProdutoEditor : public TF_DetailGrid5 {
public:
    ProdutoEditor() {
        setObjectName("F_ProdutoEditor");
        E_CODIGO = new TDBEdit(ClientArea());
        E_CODIGO->setObjectName("E_CODIGO");
        E_DESCRICAO = new TDBEdit(ClientArea());
        E_DESCRICAO->setObjectName("E_DESCRICAO");
        Grade = new TDBGrid(ClientArea());
        Grade->setObjectName("Grade");
        // Writable at first, so that the tests can see the lock turn ReadOnly on and later give
        // false back.
        Grade->ReadOnly = false;
        ClientLayout()->addWidget(E_CODIGO);
        ClientLayout()->addWidget(E_DESCRICAO);
        ClientLayout()->addWidget(Grade);
        FirstTabField = E_CODIGO;
    }
    // Runs when a record is put on the screen, also when B_Novo starts the next one within the
    // same run. The counter lets the tests tell whether and how often that happened.
    void FormShow() override {
        ++shows;
        E_CODIGO->bind(MainTable, "CODIGO");
        E_DESCRICAO->bind(MainTable, "DESCRICAO");
    }
    TDBEdit* E_CODIGO;
    TDBEdit* E_DESCRICAO;
    TDBGrid* Grade;
    int shows = 0;
};

/// Types into an edit and leaves it (the value reaches the field).
void type(TDBEdit* e, const QString& text) {
    e->setText(text);
    // setText changes only the edit; without this call the field would keep its old value. Text
    // the column cannot hold makes it throw.
    e->writeToField();
}

class DetailGrid5Test : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        q = produtos();
        q->open();
        editor = std::make_unique<ProdutoEditor>();
    }
    // Reverse order of SetUp: the editor's controls are bound to the dataset, so the editor goes
    // before q, and both go before the base fixture is taken down.
    void TearDown() override {
        editor.reset();
        q.reset();
        FormsTest::TearDown();
    }
    std::unique_ptr<db::Query> q;
    std::unique_ptr<ProdutoEditor> editor;
};

TEST_F(DetailGrid5Test, NewChangeViewAndDeleteReachTheTable) {
    ScriptedMessages msgs;
    ScriptedModals modals;
    // Each driver plays the user of one modal run and is queued before the call that opens the
    // form, since that call returns only after the run is over. Checks on the open form therefore
    // stand in the driver.
    modals.drivers.push_back([&](QDialog&) {
        type(editor->E_CODIGO, "20");
        editor->E_DESCRICAO->setFocus();
        editor->E_DESCRICAO->setText("SAL");  // still in the edit: the save writes it
        editor->B_Grava->click();
        EXPECT_FALSE(editor->isVisible());
        return 0;
    });
    editor->NovoRegistro(*q);
    EXPECT_EQ(descricao(20), "SAL");
    EXPECT_EQ(q->state(), db::Dataset::State::Browse);
    EXPECT_FALSE(q->updatesPending());

    ASSERT_TRUE(q->locate("CODIGO", db::Value(2)));
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_EQ(editor->E_DESCRICAO->text(), "FEIJAO");
        type(editor->E_DESCRICAO, "FEIJAO PRETO");
        editor->B_Grava->click();
        return 0;
    });
    editor->AlteraRegistro(*q);
    EXPECT_EQ(descricao(2), "FEIJAO PRETO");

    // A view run shows the record but disables saving and adding. The two checks after the call
    // show that the controls are usable again once it ends.
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_FALSE(editor->B_Grava->isEnabled());
        EXPECT_FALSE(editor->B_Novo->isEnabled());
        EXPECT_FALSE(editor->Grava1->isEnabled());
        EXPECT_EQ(editor->E_DESCRICAO->text(), "FEIJAO PRETO");
        return 0;
    });
    editor->ConsultaRegistro(*q);
    EXPECT_TRUE(editor->B_Grava->isEnabled());
    EXPECT_TRUE(editor->Novo1->isEnabled());

    msgs.answers = {ui::MsgResult::No};
    editor->ExcluiRegistro(*q, true);
    EXPECT_EQ(msgs.texts().value(0), "Deseja excluir registro?");
    EXPECT_EQ(count("CODIGO = 2"), 1);
    // With false no question is asked and the last argument stands for the answer: No leaves the
    // row, as it does when the user gives it.
    editor->ExcluiRegistro(*q, false, ui::MsgResult::No);
    EXPECT_EQ(count("CODIGO = 2"), 1);
    EXPECT_FALSE(erp->conn->inTransaction());
    msgs.answers = {ui::MsgResult::Yes};
    bool committedDeletion = false;
    // The flag must be computed inside the callback: after ExcluiRegistro returns the transaction
    // is closed, so inTransaction could no longer show that OnCommit ran before the commit.
    editor->OnCommit = [&](bool deleting) { committedDeletion = deleting && erp->conn->inTransaction(); };
    editor->ExcluiRegistro(*q, true);
    EXPECT_EQ(count("CODIGO = 2"), 0);
    EXPECT_TRUE(committedDeletion);
    EXPECT_FALSE(erp->conn->inTransaction());
}

TEST_F(DetailGrid5Test, FailingSaveRollsBackAndKeepsTheTypedValues) {
    ScriptedMessages msgs;
    ScriptedModals modals;
    QString shownError;
    modals.drivers.push_back([&](QDialog&) {
        type(editor->E_CODIGO, "21");
        editor->B_Grava->click();  // no description: the insert fails
        EXPECT_TRUE(editor->isVisible());
        // After the rollback the row is in Edit, not Browse, with 21 still in the field, so the
        // user can add the description and save again from the same form.
        EXPECT_EQ(q->state(), db::Dataset::State::Edit);
        EXPECT_EQ(q->fieldByName("CODIGO").asInteger(), 21);
        EXPECT_EQ(editor->E_CODIGO->text(), "21");
        EXPECT_FALSE(erp->conn->inTransaction());
        EXPECT_EQ(count("CODIGO = 21"), 0);
        type(editor->E_DESCRICAO, "SAL GROSSO");
        editor->B_Grava->click();
        EXPECT_FALSE(editor->isVisible());
        return 0;
    });
    modals.drivers.push_back(captureError(shownError));  // the error form, opened from inside the first driver
    editor->NovoRegistro(*q);
    EXPECT_EQ(shownError, "Informe a descrição do produto.");
    EXPECT_EQ(descricao(21), "SAL GROSSO");
}

TEST_F(DetailGrid5Test, OnCommitRunsInsideTheTransactionAndItsFailureRollsBack) {
    ScriptedModals modals;
    ScriptedMessages msgs;
    editor->OnCommit = [&](bool) {
        EXPECT_TRUE(erp->conn->inTransaction());
        throw core::Error("falha no OnCommit");
    };
    ASSERT_TRUE(q->locate("CODIGO", db::Value(1)));
    // Grava is called directly here, with no modal run to supply the dataset, so MainTable is set
    // by hand. Called this way, the exception reaches the test instead of an error form.
    editor->MainTable = q.get();
    q->edit();
    q->fieldByName("DESCRICAO").setValue(db::Value("ARROZ INTEGRAL"));
    EXPECT_THROW(editor->Grava(), core::Error);
    EXPECT_FALSE(erp->conn->inTransaction());
    // The update is undone in the table while the dataset keeps ARROZ INTEGRAL in Edit: a failed
    // save loses nothing typed.
    EXPECT_EQ(descricao(1), "ARROZ");
    EXPECT_EQ(q->state(), db::Dataset::State::Edit);
    EXPECT_EQ(q->fieldByName("DESCRICAO").asString(), "ARROZ INTEGRAL");
}

TEST_F(DetailGrid5Test, WithoutTheUpdateRightTheFormIsLockedAndGivenBackLater) {
    ScriptedMessages msgs;
    ScriptedModals modals;
    // A 1 takes a right away: the second argument is update, the third delete.
    setRights(0, 1, 0);
    ASSERT_TRUE(q->locate("CODIGO", db::Value(1)));
    // Enabled beforehand, so finding it disabled during the run shows the lock at work.
    editor->Grava1->setEnabled(true);
    modals.drivers.push_back([&](QDialog& form) {
        // The show handler ran before the lock: the record is on the screen.
        EXPECT_EQ(editor->shows, 1);
        EXPECT_EQ(editor->E_DESCRICAO->text(), "ARROZ");
        QApplication::setActiveWindow(&form);
        // sendEvent delivers the activation at once, so the checks below see the form as it stands
        // after being activated, and activation must not undo the lock.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        EXPECT_TRUE(editor->NO_Update);
        EXPECT_FALSE(editor->B_Novo->isEnabled());
        EXPECT_FALSE(editor->B_Grava->isEnabled());
        // Leaving must stay possible from a locked form, by button and by menu.
        EXPECT_TRUE(editor->B_Sair->isEnabled());
        EXPECT_FALSE(editor->Novo1->isEnabled());
        EXPECT_FALSE(editor->Grava1->isEnabled());
        EXPECT_FALSE(editor->Adiciona1->isEnabled());
        EXPECT_TRUE(editor->Sair1->isEnabled());
        EXPECT_TRUE(editor->Grade->ReadOnly);
        // Typing is still tried against the locked form: the change must neither raise the save
        // prompt on leaving nor reach the table.
        type(editor->E_DESCRICAO, "NAO PODE");
        editor->B_Sair->click();  // nothing is asked
        EXPECT_FALSE(editor->isVisible());
        return 0;
    });
    editor->AlteraRegistro(*q);
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_EQ(descricao(1), "ARROZ");
    EXPECT_EQ(q->state(), db::Dataset::State::Browse);
    EXPECT_GE(editor->lockedCount(), 8);  // B_Novo, B_Grava, 5 menu items, the grid (and the edits' own actions)

    // With the right again, a change run starts unlocked and the show handler is back.
    setRights(0, 0, 0);
    const int shows = editor->shows;
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_TRUE(editor->B_Grava->isEnabled());
        EXPECT_TRUE(editor->Grava1->isEnabled());
        EXPECT_FALSE(editor->Grade->ReadOnly);
        return 0;
    });
    editor->AlteraRegistro(*q);
    EXPECT_EQ(editor->shows, shows + 1);
}

TEST_F(DetailGrid5Test, AReadOnlyRunWritesNothingItselfNorThroughItsDialogs) {
    ScriptedMessages msgs;
    ScriptedModals modals;
    setRights(0, 1, 0);  // may delete, may not change
    // A dialog the editor owns: a record editor of its own, on the same table.
    auto* dialogo = new ProdutoEditor();
    // The editor becomes the owner and deletes the dialog, hence the bare pointer. Qt::Dialog must
    // be passed because setParent replaces the window flags; without it the dialog would become an
    // embedded child widget.
    dialogo->setParent(editor.get(), Qt::Dialog);
    dialogo->setObjectName("F_Dialogo");
    auto linhas = produtos();  // the dialog's own dataset
    linhas->open();
    const auto antes = count();
    ASSERT_TRUE(q->locate("CODIGO", db::Value(1)));
    modals.drivers.push_back([&](QDialog& form) {
        form.show();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        EXPECT_TRUE(dialogo->B_Sair->isEnabled()) << "the owner locks its own components only";
        EXPECT_TRUE(dialogo->Sair1->isEnabled());
        type(editor->E_DESCRICAO, "NAO PODE");
        // A descendant that asks for a save inside a transaction of its own: nothing is written.
        erp->conn->startTransaction();
        // The refusal also ends the transaction the caller had opened, so none is left hanging
        // after the Abort.
        EXPECT_THROW(editor->Grava(), core::Abort);
        EXPECT_FALSE(erp->conn->inTransaction());
        // The dialog, shown from the read-only run, is read-only too, even on a new record.
        modals.drivers.push_back([&](QDialog& d) {
            d.show();
            EXPECT_FALSE(dialogo->B_Grava->isEnabled());
            EXPECT_FALSE(dialogo->B_Novo->isEnabled());
            EXPECT_TRUE(dialogo->B_Sair->isEnabled());
            type(dialogo->E_CODIGO, "30");
            type(dialogo->E_DESCRICAO, "NOVO");
            EXPECT_THROW(dialogo->Grava(), core::Abort);
            dialogo->B_Sair->click();  // nothing is asked
            d.hide();
            return 0;
        });
        dialogo->NovoRegistro(*linhas);
        EXPECT_TRUE(linhas->locate("CODIGO", db::Value(2)));
        // The user may delete here, so only the read-only run can refuse. Yes is ready as the
        // answer, so a question asked by mistake would also remove the row and change the count.
        msgs.answers = {ui::MsgResult::Yes};
        dialogo->ExcluiRegistro(*linhas, true);
        form.hide();
        return 0;
    });
    editor->AlteraRegistro(*q);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(count(), antes);
    EXPECT_EQ(descricao(1), "ARROZ");
    EXPECT_EQ(count("CODIGO = 30"), 0);
    EXPECT_FALSE(q->updatesPending()) << "what the run typed is discarded";
    EXPECT_EQ(q->state(), db::Dataset::State::Browse);

    // With the rights back, the dialog saves again.
    setRights(0, 0, 0);
    modals.drivers.push_back([&](QDialog&) {
        type(dialogo->E_CODIGO, "30");
        type(dialogo->E_DESCRICAO, "NOVO");
        dialogo->B_Grava->click();
        return 0;
    });
    // The dialog still belongs to the editor, but the editor's read-only run is over, so saving is
    // allowed.
    dialogo->NovoRegistro(*linhas);
    EXPECT_EQ(descricao(30), "NOVO");
}

TEST_F(DetailGrid5Test, WithoutTheDeleteRightNothingIsAskedOrDeleted) {
    ScriptedMessages msgs;
    setRights(0, 0, 1);
    ASSERT_TRUE(q->locate("CODIGO", db::Value(2)));
    msgs.answers = {ui::MsgResult::Yes};
    // Both ways in are tried, with a question and with a ready Yes; the check of the right must
    // come before either.
    editor->ExcluiRegistro(*q, true);
    editor->ExcluiRegistro(*q, false, ui::MsgResult::Yes);
    EXPECT_TRUE(msgs.shown.empty());
    EXPECT_EQ(count("CODIGO = 2"), 1);
    EXPECT_FALSE(q->updatesPending());
    EXPECT_FALSE(erp->conn->inTransaction());
    setRights(0, 0, 0);
    // The same call deletes once the right is back, so the refusals above were due to the right
    // and not to the record.
    editor->ExcluiRegistro(*q, false, ui::MsgResult::Yes);
    EXPECT_EQ(count("CODIGO = 2"), 0);
}

TEST_F(DetailGrid5Test, NewRecordGivesBackWhatAReadOnlyRunLocked) {
    ScriptedMessages msgs;
    ScriptedModals modals;
    setRights(0, 1, 0);
    editor->B_Novo->setEnabled(false);  // a state of the form's own, to be given back as it was
    modals.drivers.push_back([](QDialog&) { return 0; });
    editor->AlteraRegistro(*q);
    // The update right is still missing, but adding a record does not need it, so the form opens
    // unlocked. B_Novo stays disabled because the lock must restore earlier states rather than
    // enable everything.
    modals.drivers.push_back([&](QDialog&) {
        EXPECT_FALSE(editor->B_Novo->isEnabled());
        EXPECT_TRUE(editor->B_Grava->isEnabled());
        EXPECT_TRUE(editor->Exclui1->isEnabled());
        EXPECT_FALSE(editor->Grade->ReadOnly);
        return 0;
    });
    editor->NovoRegistro(*q);
    EXPECT_EQ(q->state(), db::Dataset::State::Browse);  // the new record left unsaved is cancelled
}

struct CloseCase {
    ui::MsgResult answer;
    bool staysOpen;
    const char* stored;    // description in the table afterwards
    const char* inMemory;  // description in the dataset afterwards
};

class ClosePrompt : public DetailGrid5Test, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosePrompt, AnswerDecidesAboutTheChanges) {
    const CloseCase c = GetParam();
    ScriptedMessages msgs;
    msgs.answers = {c.answer};
    ScriptedModals modals;
    ASSERT_TRUE(q->locate("CODIGO", db::Value(1)));
    modals.drivers.push_back([&](QDialog&) {
        type(editor->E_DESCRICAO, "ARROZ PARBOILIZADO");
        editor->B_Sair->click();
        EXPECT_EQ(editor->isVisible(), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(editor->E_DESCRICAO->text(), "ARROZ PARBOILIZADO");
        }
        return 0;
    });
    editor->AlteraRegistro(*q);
    // The list holds one text: ending the run after the prompt must not ask a second time.
    EXPECT_EQ(msgs.texts(), QStringList{"Dados alterados. Deseja gravar o registro?"});
    EXPECT_EQ(descricao(1), c.stored);
    EXPECT_EQ(q->fieldByName("DESCRICAO").asString(), c.inMemory);
}

// Cancel ends with ARROZ in the dataset too: the form stays open, but the driver then returns, the
// run ends and the unsaved change is discarded.
INSTANTIATE_TEST_SUITE_P(Answers, ClosePrompt,
                         ::testing::Values(CloseCase{ui::MsgResult::Yes, false, "ARROZ PARBOILIZADO", "ARROZ PARBOILIZADO"},
                                           CloseCase{ui::MsgResult::No, false, "ARROZ", "ARROZ"},
                                           CloseCase{ui::MsgResult::Cancel, true, "ARROZ", "ARROZ"}));

TEST_F(DetailGrid5Test, NewButtonSavesAndStartsTheNextRecordButNotWhenValidationFails) {
    ScriptedMessages msgs;
    ScriptedModals modals;
    // The hook reports the problem itself and then aborts; the abort must stop the post without a
    // further message, which the final check of the texts confirms.
    q->beforePost = [](db::Dataset& ds) {
        if (ds.fieldByName("DESCRICAO").asString() == "RUIM") {
            ui::showMessage(ui::MsgKind::Warning, "Descrição inválida");
            core::abort();
        }
    };
    modals.drivers.push_back([&](QDialog&) {
        type(editor->E_CODIGO, "30");
        type(editor->E_DESCRICAO, "RUIM");
        editor->B_Novo->click();
        EXPECT_EQ(q->fieldByName("CODIGO").asInteger(), 30);  // still on the record
        type(editor->E_DESCRICAO, "BOM");
        const int shows = editor->shows;
        editor->B_Novo->click();
        // Insert with a null code means a blank record, not a copy of the one just saved.
        EXPECT_EQ(q->state(), db::Dataset::State::Insert);
        EXPECT_TRUE(q->fieldByName("CODIGO").isNull());
        EXPECT_EQ(editor->shows, shows + 1);  // the show handler prepared the new record
        return 0;
    });
    editor->NovoRegistro(*q);
    EXPECT_EQ(descricao(30), "BOM");
    EXPECT_EQ(msgs.texts(), QStringList{"Descrição inválida"});
}

} // namespace

namespace {

TEST_F(DetailGrid5Test, TextThatIsNotANumberIsRefusedAndKeptInTheEdit) {
    ScriptedModals modals;
    QString shownError;
    modals.drivers.push_back([&](QDialog&) {
        editor->E_CODIGO->setText("12a");
        // guarded stands in for a real event handler: the conversion error ends up in the error
        // form, handled by the second driver, instead of escaping from this one.
        ui::guarded([&] { editor->E_CODIGO->writeToField(); });
        EXPECT_EQ(editor->E_CODIGO->text(), "12a");
        EXPECT_TRUE(q->fieldByName("CODIGO").isNull());
        return 0;
    });
    modals.drivers.push_back(captureError(shownError));
    editor->NovoRegistro(*q);
    EXPECT_EQ(shownError, "'12a' não é um valor numérico válido");
}

TEST_F(DetailGrid5Test, ConsultaRegistroGivesEachControlItsOwnStateBack) {
    ScriptedModals modals;
    // Mixed states, so that a swap between two controls shows.
    const std::pair<QWidget*, bool> botoes[] = {{editor->B_Grava, false}, {editor->B_Novo, true}};
    const std::pair<QAction*, bool> itens[] = {{editor->Grava1, true}, {editor->Novo1, false}};
    for (auto [b, on] : botoes) b->setEnabled(on);
    for (auto [a, on] : itens) a->setEnabled(on);
    modals.drivers.push_back([&](QDialog&) {
        for (auto [b, on] : botoes) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        for (auto [a, on] : itens) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        return 0;
    });
    editor->ConsultaRegistro(*q);
    // Enabling everything after the run would pass for B_Novo and Grava1 but fail for the other
    // two.
    for (auto [b, on] : botoes) EXPECT_EQ(b->isEnabled(), on) << b->objectName().toStdString();
    for (auto [a, on] : itens) EXPECT_EQ(a->isEnabled(), on) << a->objectName().toStdString();
}

TEST_F(DetailGrid5Test, AFailedDeletionDiscardsItsCachedChange) {
    ASSERT_TRUE(q->locate("CODIGO", db::Value(2)));
    // OnCommit fails after the deletion has been made in the cache, so the editor must both roll
    // back and drop the cached change; otherwise row 2 would stay missing from the dataset.
    editor->OnCommit = [](bool) { throw core::Error("recusada"); };
    EXPECT_THROW(editor->ExcluiRegistro(*q, false, ui::MsgResult::Yes), core::Error);
    EXPECT_FALSE(q->updatesPending());
    EXPECT_TRUE(q->locate("CODIGO", db::Value(2)));
    EXPECT_EQ(count("CODIGO = 2"), 1);
    EXPECT_FALSE(erp->conn->inTransaction());
    // The next save carries no deletion along.
    editor->OnCommit = nullptr;
    // A deletion left pending would be applied together with this update and remove row 2; finding
    // the new description in the table rules that out.
    q->edit();
    q->fieldByName("DESCRICAO").setValue(db::Value("FEIJAO CARIOCA"));
    editor->Grava();
    EXPECT_EQ(descricao(2), "FEIJAO CARIOCA");
}

TEST_F(DetailGrid5Test, EnterMovesToTheNextControlButNotOutOfTheGrid) {
    ScriptedModals modals;
    modals.drivers.push_back([&](QDialog& d) {
        // Keyboard focus needs an active window, so focusWidget could not be relied on to report
        // the edit without this wait.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        editor->E_CODIGO->setFocus();
        QTest::keyClick(editor->E_CODIGO, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), editor->E_DESCRICAO);
        editor->Grade->setFocus();
        // The grid uses Enter itself: from the first column it moves to the second instead of
        // passing focus on.
        editor->Grade->setCurrentIndex(editor->Grade->model()->index(0, 0));
        QTest::keyClick(editor->Grade, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), editor->Grade);
        EXPECT_EQ(editor->Grade->currentIndex().column(), 1);
        return 0;
    });
    ASSERT_TRUE(q->locate("CODIGO", db::Value(1)));
    // FormShow binds only the edits, so the grid is given its rows here.
    editor->Grade->setDataset(q.get());
    editor->AlteraRegistro(*q);
    editor->Grade->setDataset(nullptr);
}

} // namespace

namespace {

// What a number edit stores for a text, by the column's declared digits; refused texts leave the field alone.
struct NumeroCaso {
    const char* coluna;
    const char* texto;
    db::Value guardado;  // null: refused
};

// Googletest prints a failing parameter through this overload; without it the struct would appear
// as raw bytes.
void PrintTo(const NumeroCaso& c, std::ostream* os) { *os << c.coluna << " " << c.texto; }

class NumberEdit : public FormsTest, public ::testing::WithParamInterface<NumeroCaso> {};

TEST_P(NumberEdit, StoresOnlyWhatTheColumnHolds) {
    // The declared digits decide. NUMBER(9,4) leaves five digits before the comma, so 123456 is
    // refused and 12345,6 fits, while 1,65005 is rounded to 1.6501. NUMBER(11) and INTEGER take no
    // fraction: 123,5 and 2,5 are refused, not rounded. A plain NUMBER takes 15 digits but not 16.
    erp->conn->exec("CREATE TABLE NUMEROS (CPF NUMBER(11), ALIQUOTA NUMBER(9,4), VALOR NUMBER, QTDE INTEGER)");
    db::Query q;
    q.setSql("SELECT CPF, ALIQUOTA, VALOR, QTDE FROM NUMEROS");
    q.setCachedUpdates(true);
    q.open();
    // The new row starts with null fields, so a refused text must leave null, which is what
    // guardado holds in those cases.
    q.append();
    TDBEdit edit;
    edit.bind(&q, GetParam().coluna);
    edit.setText(GetParam().texto);
    bool recusado = false;
    try {
        edit.writeToField();
    } catch (const core::Error&) {
        recusado = true;
    }
    EXPECT_EQ(recusado, GetParam().guardado.isNull());
    EXPECT_EQ(q.fieldByName(GetParam().coluna).value(), GetParam().guardado);
    if (recusado) EXPECT_EQ(edit.text(), GetParam().texto) << "the edit keeps the text for correction";
}

// The dot groups thousands and the comma marks decimals, so 1.234,56 is 1234.56. 12345678901
// exceeds 32 bits, hence the 64-bit expected value.
INSTANTIATE_TEST_SUITE_P(
    Casos, NumberEdit,
    ::testing::Values(NumeroCaso{"VALOR", "inf", {}}, NumeroCaso{"VALOR", "-inf", {}}, NumeroCaso{"VALOR", "nan", {}},
                      NumeroCaso{"VALOR", "1e308", {}}, NumeroCaso{"VALOR", "1234567890123456", {}},
                      NumeroCaso{"VALOR", "123456789012345", 123456789012345.0},
                      NumeroCaso{"VALOR", "1.234,56", 1234.56},
                      NumeroCaso{"CPF", "12345678901234567890", {}}, NumeroCaso{"CPF", "1e20", {}},
                      NumeroCaso{"CPF", "123,5", {}}, NumeroCaso{"CPF", "12345678901", std::int64_t(12345678901)},
                      NumeroCaso{"ALIQUOTA", "123456", {}}, NumeroCaso{"ALIQUOTA", "12345,6", 12345.6},
                      NumeroCaso{"ALIQUOTA", "1,65005", 1.6501}, NumeroCaso{"QTDE", "2,5", {}},
                      NumeroCaso{"QTDE", "-7", std::int64_t(-7)}),
    [](const auto& info) { return "Caso" + std::to_string(info.index); });

} // namespace
