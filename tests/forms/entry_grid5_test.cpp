// The browse form: button enabling by rights and data, the filter button and its kept criteria, the print hook,
// the title-click sort, and a grid that stays fast on a large table.
#include "forms/base/db_controls.h"
#include "forms/base/entry_grid5.h"
#include "forms/base/filtro_global2.h"
#include "tests/forms/forms_fixture.h"

#include <QElapsedTimer>

using namespace forms_test;
using testing_ui::ScriptedMessages;
using testing_ui::ScriptedModals;

namespace {

// Smallest concrete browse form for these tests. It supplies an insert and a delete statement but
// no update statement, so a test can append or remove rows; editing an existing row would need
// more setup here.
class ProdutoLista : public TF_EntryGrid5 {
public:
    ProdutoLista() {
        setWindowTitle("Produtos");
        MainTable->setSql(kProdutoSql);
        UPD_MainTable->insertSQL = {"INSERT INTO PRODUTO_TESTE (CODIGO, DESCRICAO) VALUES (:CODIGO, :DESCRICAO)"};
        UPD_MainTable->deleteSQL = {"DELETE FROM PRODUTO_TESTE WHERE CODIGO = :OLD_CODIGO"};
    }
};

class EntryGrid5Test : public FormsTest {
protected:
    // The form goes first, while everything the base fixture set up still exists; its dataset may
    // still be open at this point.
    void TearDown() override {
        form.reset();
        FormsTest::TearDown();
    }
    // The form is built here and not in SetUp, because rights and table contents must be in place
    // before it opens its dataset.
    void show() {
        form = std::make_unique<ProdutoLista>();
        form->show();
    }
    std::unique_ptr<ProdutoLista> form;
};

// One row of the enabling table: two prohibitions (1 means forbidden), whether the product table
// is emptied first, and the expected state of each of the four buttons.
struct Enabling {
    const char* name;
    int noInsert, noDelete;
    bool empty;
    bool novo, altera, exclui, print;
};

class ButtonEnabling : public EntryGrid5Test, public ::testing::WithParamInterface<Enabling> {};

TEST_P(ButtonEnabling, FollowsRightsAndRows) {
    const Enabling c = GetParam();
    setRights(c.noInsert, 1, c.noDelete);  // the update prohibition never disables "Altera"
    // Emptied before show(), so the form opens on a table without rows instead of losing them
    // later.
    if (c.empty) erp->conn->exec("DELETE FROM PRODUTO_TESTE");
    show();
    EXPECT_EQ(form->B_Novo->isEnabled(), c.novo);
    EXPECT_EQ(form->B_Altera->isEnabled(), c.altera);
    EXPECT_EQ(form->B_Exclui->isEnabled(), c.exclui);
    EXPECT_EQ(form->B_Print->isEnabled(), c.print);
    // The menu actions are checked against the same expectations, since a user must not reach
    // through the menu what the button refuses.
    EXPECT_EQ(form->Novo1->isEnabled(), c.novo);
    EXPECT_EQ(form->Altera1->isEnabled(), c.altera);
    EXPECT_EQ(form->Exclui1->isEnabled(), c.exclui);
    EXPECT_EQ(form->Imprime1->isEnabled(), c.print);
}

// Inserting depends on the right alone, while the other three need a row. In "no_insert_empty" all
// four are off for two different reasons: the prohibition for the first, the empty table for the
// rest.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonEnabling,
                         ::testing::Values(Enabling{"rows", 0, 0, false, true, true, true, true},
                                           Enabling{"empty", 0, 0, true, true, false, false, false},
                                           Enabling{"no_insert", 1, 0, false, false, true, true, true},
                                           Enabling{"no_insert_empty", 1, 0, true, false, false, false, false},
                                           Enabling{"no_delete", 0, 1, false, true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryGrid5Test, FirstRowPostedEnablesTheButtonsAHiddenButtonKeepsItsState) {
    erp->conn->exec("DELETE FROM PRODUTO_TESTE");
    show();
    // With a row present and no prohibition a visible print button would be enabled, as the "rows"
    // case shows. Hidden and disabled by hand, it must be passed over when the post refreshes the
    // buttons.
    form->B_Print->hide();
    form->B_Print->setEnabled(false);
    // Guards the starting point: if the button were already enabled, the checks after the post
    // would prove nothing.
    ASSERT_FALSE(form->B_Altera->isEnabled());
    form->MainTable->append();
    form->MainTable->fieldByName("CODIGO").setValue(db::Value(50));
    form->MainTable->fieldByName("DESCRICAO").setValue(db::Value("NOVO"));
    form->MainTable->post();
    EXPECT_TRUE(form->B_Altera->isEnabled());
    EXPECT_TRUE(form->B_Exclui->isEnabled());
    EXPECT_FALSE(form->B_Print->isEnabled());
}

TEST_F(EntryGrid5Test, FilterCriteriaAreKeptUntilTheFormCloses) {
    ScriptedMessages msgs;
    ScriptedModals modals;
    show();
    // The driver plays the user while the dialog is open, and its return value becomes the
    // dialog's result. One is queued before each click on the filter button.
    modals.drivers.push_back([](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        EXPECT_TRUE(f.Q_Criterio.isEmpty());
        f.B_Insere->click();
        f.Q_Criterio.edit();
        // Only the operator and the value are set; the field to compare stays as the insert button
        // left it.
        f.Q_Criterio.fieldByName("OPERADOR").setValue(db::Value("MAIOR"));
        f.Q_Criterio.fieldByName("VALOR1").setValue(db::Value("3"));
        f.Q_Criterio.post();
        return int(QDialog::Accepted);
    });
    form->B_Filtro->click();
    // Code greater than 3 leaves two rows. The accepted criterion must also have reached the
    // form's own dataset, which outlives the dialog.
    EXPECT_EQ(form->MainTable->recordCount(), 2);
    EXPECT_EQ(form->Q_Criterio_Filtro2.recordCount(), 1);

    // Cancelled: the kept criteria stay as they were.
    modals.drivers.push_back([](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        EXPECT_EQ(f.Q_Criterio.recordCount(), 1);
        EXPECT_EQ(f.Q_Criterio.fieldByName("VALOR1").asString(), "3");
        // Adds a second criterion and then cancels. If the dialog edited the kept dataset
        // directly, or copied back regardless of the result, the count below would be 2.
        f.B_Insere->click();
        return int(QDialog::Rejected);
    });
    form->B_Filtro->click();
    EXPECT_EQ(form->Q_Criterio_Filtro2.recordCount(), 1);
    EXPECT_EQ(form->MainTable->recordCount(), 2);

    // The same object is closed and shown again, so the criteria must be dropped by closing and
    // not merely by destroying the form.
    form->close();
    form->show();
    modals.drivers.push_back([](QDialog& d) {
        EXPECT_TRUE(static_cast<TF_FiltroGlobal2&>(d).Q_Criterio.isEmpty());
        return int(QDialog::Rejected);
    });
    form->B_Filtro->click();
    // Confirms that all three dialogs really opened; otherwise the expectations inside the drivers
    // could have been skipped unnoticed.
    EXPECT_EQ(modals.opened.size(), 3u);
}

TEST_F(EntryGrid5Test, PrintListsTheDesignatedGridOnly) {
    show();
    int calls = 0;
    QString title;
    TF_EntryGrid5::printListing = [&](TF_EntryGrid5&, TDBGrid& grid, const QString& t) {
        ++calls;
        title = t;
        EXPECT_EQ(&grid, form->DBGrid1);
    };
    form->B_Print->click();
    // No grid is designated yet, so printing must not reach the hook.
    EXPECT_EQ(calls, 0);
    form->Grid = form->DBGrid1;
    form->Imprime1->trigger();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(title, "Listagem Produtos");
    // The hook is static and captures locals by reference, so it must be cleared before this test
    // returns.
    TF_EntryGrid5::printListing = nullptr;
}

TEST_F(EntryGrid5Test, TitleClickSortsAfterTheFilterKeepingIt) {
    ScriptedMessages msgs;
    show();
    form->CliqueTitulo(form->DBGrid1, form->MainTable->fieldIndex("DESCRICAO"));
    EXPECT_EQ(form->MainTable->valueAt(0, 1).toString(), "ACUCAR; DROP");
    const QStringList sql = form->MainTable->sql();
    EXPECT_EQ(sql.filter("/* Clausula WHERE */").size(), 1);  // already there: not appended again
    // The sort has to be the last line, because SQL accepts ORDER BY only after the WHERE part.
    EXPECT_EQ(sql.last(), "ORDER BY \"DESCRICAO\"");
}

TEST_F(EntryGrid5Test, ToggledTitleClickSortsAscendingThenDescending) {
    show();
    const int col = form->MainTable->fieldIndex("CODIGO");
    form->CliqueTituloCxGrid(form->DBGrid1, col);
    EXPECT_EQ(form->MainTable->sql().last(), "ORDER BY \"CODIGO\" ASC");
    form->CliqueTituloCxGrid(form->DBGrid1, col);
    EXPECT_EQ(form->MainTable->sql().last(), "ORDER BY \"CODIGO\" DESC");
    // Descending order puts the highest code, 10, in the first row, which shows the query was
    // reopened and not just its text changed.
    EXPECT_EQ(form->MainTable->valueAt(0, col).toInt(), 10);
    form->CliqueTituloCxGrid(form->DBGrid1, col);
    EXPECT_EQ(form->MainTable->sql().last(), "ORDER BY \"CODIGO\" ASC");
    // Three clicks still leave two marker lines, so repeated sorting replaces the previous clause
    // and does not pile up new ones.
    EXPECT_EQ(form->MainTable->sql().filter("Clausula").size(), 2);
}

TEST_F(EntryGrid5Test, GridOverAHundredThousandRowsStaysFast) {
    db::Connection& c = *erp->conn;
    c.exec("CREATE TABLE GRANDE (ID INTEGER, NOME VARCHAR(40), VALOR NUMBER, DATA DATE)");
    c.exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 100000) "
           "INSERT INTO GRANDE SELECT I, 'ITEM ' || I, I * 1.5, '2024-05-17' FROM N");
    db::Query q;
    q.setSql("SELECT * FROM GRANDE ORDER BY ID");
    defineField(q, "VALOR", db::FieldType::Float, "Valor", "#,0.00");
    QElapsedTimer t;
    // Started after the table is filled, so only opening, painting and moving are measured.
    t.start();
    q.open();
    TDBGrid grid;
    grid.resize(800, 600);
    grid.setDataset(&q);
    grid.show();
    // Grabbing renders the widget at once, which brings the painting cost into the measured time.
    grid.grab();
    q.last();
    grid.grab();
    q.moveTo(50000);
    grid.grab();
    // Reading the rows and showing them, at the top, the bottom and the middle (a few hundred ms here).
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(grid.model()->rowCount(), 100000);
    EXPECT_EQ(grid.currentIndex().row(), 50000);
    const QModelIndex v = grid.model()->index(1000, 2);
    // Model rows count from 0, so row 1000 is ID 1001: 1001 * 1.5 = 1501.5, shown with two
    // decimals and Brazilian separators.
    EXPECT_EQ(v.data().toString(), "1.501,50");
    EXPECT_EQ(grid.model()->index(0, 3).data().toString(), "17/05/2024");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "Valor");
    grid.setDataset(nullptr);
}

} // namespace

namespace {

// The controls are declared outside the inner block, so the query dies first while both are still
// bound to it.
TEST_F(FormsTest, GridAndEditOutliveTheirDataset) {
    TDBGrid grid;
    TDBEdit edit;
    {
        db::Query q;
        q.setSql(kProdutoSql);
        q.open();
        grid.setDataset(&q);
        edit.bind(&q, "DESCRICAO");
        EXPECT_EQ(edit.text(), "ARROZ");
    }
    EXPECT_EQ(grid.dataset(), nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    // With the dataset gone, writing and unbinding must find no dangling pointer and simply
    // return.
    edit.writeToField();
    grid.setDataset(nullptr);
    edit.bind(nullptr, QString());
}

} // namespace
