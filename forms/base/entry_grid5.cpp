/*
 * Drives a list form around one query that the form owns and the grid only points to. Showing the
 * form prepares the criteria store, reads the session's rights, opens the query and sets the
 * buttons; after that a dataset observer keeps the buttons in step with the rows. Menu items and
 * the grid's double click act through the buttons, so a disabled button blocks these routes too.
 * New, change and delete have empty handlers here that descendants fill in. Filter criteria live
 * in a separate in-memory dataset and travel to and from the filter dialog as copies.
 */
#include "forms/base/entry_grid5.h"

#include "forms/base/db_controls.h"
#include "forms/base/filtro_global2.h"
#include "forms/base/proibicoes.h"
#include "data/rotinas.h"
#include "forms/base/sql_text.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName("F_EntryGrid5");
    EscFecha = false;
    MainTable = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    MainTable->name = "MainTable";
    MainTable->setCachedUpdates(true);
    UPD_MainTable = std::make_unique<db::UpdateSQL>(QStringLiteral("Data_Base"));
    MainTable->setUpdateObject(UPD_MainTable.get());

    Q_Criterio_Filtro2.name = "Q_Criterio_Filtro2";
    // CopiaCriterios matches fields by position, not by name, so this order has to agree with the
    // dialog's Q_Criterio.
    for (const char* f : {"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"})
        Q_Criterio_Filtro2.addField(f, db::FieldType::Text);
    Q_Criterio_Filtro2.setCachedUpdates(true);

    B_Novo = addToolButton("B_Novo", "&Novo", QStringLiteral("Cria um novo registro"));
    B_Altera = addToolButton("B_Altera", "&Altera", QStringLiteral("Altera o registro corrente"));
    B_Exclui = addToolButton("B_Exclui", "&Exclui", QStringLiteral("Exclui o registro corrente"));
    B_Localiza = addToolButton("B_Localiza", "&Localiza", QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = addToolButton("B_Pesquisa_Principal", "&Pesquisa", QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal->hide();
    B_Filtro = addToolButton("B_Filtro", "&Filtro", QStringLiteral("Filtra os dados"));
    B_Print = addToolButton("B_Print", "&Imprime", QStringLiteral("Imprime relatório de conferência"));
    B_Sair = addToolButton("B_Sair", "&Sair", QStringLiteral("Fechar a janela"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Novo1 = addMenuItem(PopupMenu1, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Altera1 = addMenuItem(PopupMenu1, "Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = addMenuItem(PopupMenu1, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Filtro1 = addMenuItem(PopupMenu1, "Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = addMenuItem(PopupMenu1, "Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    Sair1 = addMenuItem(PopupMenu1, "Sair1", "&Sair", QKeySequence(Qt::ALT | Qt::Key_F4));

    DBGrid1 = new TDBGrid(ClientArea());
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setDataset(MainTable.get());
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt reports the menu position in viewport coordinates, so mapping from
    // the grid itself would shift the menu by the header and frame.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    // CliqueTitulo is not virtual: a descendant that wants the toggling sort must replace
    // onTitleClick, since redefining the method would not be reached from here.
    DBGrid1->onTitleClick = [this](int column) { CliqueTitulo(DBGrid1, column); };
    DBGrid1->onDblClick = [this] { DBGrid1DblClick(); };
    ClientLayout()->addWidget(DBGrid1);
    ClientLayout()->setContentsMargins(0, 0, 0, 0);

    ui::connectGuarded(B_Novo, &QToolButton::clicked, this, [this](auto&&...) { B_NovoClick(); });
    ui::connectGuarded(B_Altera, &QToolButton::clicked, this, [this](auto&&...) { B_AlteraClick(); });
    ui::connectGuarded(B_Exclui, &QToolButton::clicked, this, [this](auto&&...) { B_ExcluiClick(); });
    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this, [this](auto&&...) { B_LocalizaClick(); });
    ui::connectGuarded(B_Filtro, &QToolButton::clicked, this, [this](auto&&...) { B_FiltroClick(); });
    ui::connectGuarded(B_Print, &QToolButton::clicked, this, [this](auto&&...) { B_PrintClick(); });
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, [this](auto&&...) { B_SairClick(); });
    const std::pair<QAction*, QToolButton*> items[] = {{Novo1, B_Novo},     {Altera1, B_Altera}, {Exclui1, B_Exclui},
                                                       {Filtro1, B_Filtro}, {Imprime1, B_Print}, {Sair1, B_Sair}};
    for (auto [item, button] : items) {
        // A plain copy of the pointer, because lambdas could not capture structured bindings
        // before C++20.
        QToolButton* b = button;
        ui::connectGuarded(item, &QAction::triggered, this, [b](auto&&...) {
            if (b->isEnabled()) b->click();
        });
    }

    // After open, post and delete the buttons follow the rows.
    MainTable->addObserver([this](db::Dataset::Event e, int) {
        if (e == db::Dataset::Event::Opened || e == db::Dataset::Event::DataChanged) Ativa_Desativa_Botoes();
    });

    ui::followLanguage(this, [this] {
        B_Altera->setText(ui::tr3("&Altera", "&Edita", "&Edit"));
        B_Exclui->setText(ui::tr3("&Exclui", "&Borra", "&Delete"));
        B_Filtro->setText(ui::tr3("&Filtro", "&Filtro", "&Filter"));
        B_Localiza->setText(ui::tr3("&Localiza", "En&contra", "&Find"));
        B_Novo->setText(ui::tr3("&Novo", "&Nuevo", "&New"));
        B_Print->setText(ui::tr3("&Imprime", "&Imprime", "&Print"));
        B_Sair->setText(ui::tr3("&Sair", "&Salir", "E&xit"));
        // The menu texts are copied from the buttons, so the buttons must be translated first.
        Novo1->setText(B_Novo->text());
        Altera1->setText(B_Altera->text());
        Exclui1->setText(B_Exclui->text());
        Filtro1->setText(B_Filtro->text());
        Imprime1->setText(B_Print->text());
        Sair1->setText(B_Sair->text());
    });
    resize(800, 500);
}

// Child widgets are destroyed by the QWidget base destructor, after this class's members. Without
// the detach here, DBGrid1 would still point to a MainTable that no longer exists.
TF_EntryGrid5::~TF_EntryGrid5() {
    // FormDestroy: the grid lets go of the query before it closes.
    DBGrid1->setDataset(nullptr);
    MainTable->close();
}

void TF_EntryGrid5::showEvent(QShowEvent* e) {
    TF_Global_Form5::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // they must not read the rights and open the query again.
    if (!e->spontaneous()) ui::guarded([this] { FormShow(); });
}

void TF_EntryGrid5::FormShow() {
    if (!Q_Criterio_Filtro2.active()) Q_Criterio_Filtro2.createDataset();
    // Lets waiting events, such as the first painting of the window, run before the query is
    // opened.
    QApplication::processEvents();
    // The rights are read before open(), because the Opened event already runs
    // Ativa_Desativa_Botoes, which uses these flags.
    const Proibicoes p = LeProibicoes();
    noInsert_ = p.NO_Insert;
    noUpdate_ = p.NO_Update;
    noDelete_ = p.NO_Delete;
    MainTable->open();
    Ativa_Desativa_Botoes();
    DBGrid1->setFocus();
}

void TF_EntryGrid5::FormClose() { Q_Criterio_Filtro2.close(); }

void TF_EntryGrid5::closeEvent(QCloseEvent* e) {
    // FormClose returns nothing and so cannot veto: the base close handling follows in any case.
    ui::guarded([this] { FormClose(); });
    TF_Global_Form5::closeEvent(e);
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->setEnabled(!noInsert_);
    // A closed query counts as having no rows. With three rows and no delete right, B_Altera and
    // B_Print are enabled and B_Exclui is not. The update right is not consulted here; B_Altera
    // depends on rows alone.
    const bool rows = MainTable->active() && !MainTable->isEmpty();
    // A hidden button keeps its state.
    if (!B_Altera->isHidden()) B_Altera->setEnabled(rows);
    if (!B_Print->isHidden()) B_Print->setEnabled(rows);
    if (!B_Exclui->isHidden()) B_Exclui->setEnabled(rows && !noDelete_);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::B_LocalizaClick() {
    // Makes the focused control process its loss of focus before a descendant's search continues.
    if (QWidget* f = focusWidget()) f->clearFocus();
}

// The two datasets must be different ones, since destino is emptied before origem is read. An
// inactive origem leaves destino open and empty. Copying moves origem's cursor to its end, and
// with unequal field counts, say 5 and 3, only the first 3 are filled.
void TF_EntryGrid5::CopiaCriterios(db::Dataset& destino, db::Dataset& origem) {
    destino.close();
    destino.createDataset();
    if (!origem.active()) return;
    origem.first();
    while (!origem.eof()) {
        destino.append();
        for (int i = 0; i < destino.fieldCount() && i < origem.fieldCount(); ++i) destino.setValue(i, origem.value(i));
        destino.post();
        origem.next();
    }
}

void TF_EntryGrid5::B_FiltroClick() {
    auto dialog = std::make_unique<TF_FiltroGlobal2>(this);
    CopiaCriterios(dialog->Q_Criterio, Q_Criterio_Filtro2);
    dialog->Filtro(*MainTable);
    // The dialog worked on its own copy, so leaving it without OK keeps the earlier criteria
    // untouched.
    if (dialog->OK) CopiaCriterios(Q_Criterio_Filtro2, dialog->Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick() {
    // Grid starts as null and is not set to DBGrid1 here, so a descendant has to choose the grid
    // to print.
    if (!Grid || !printListing) return;
    printListing(*this, *Grid, ui::tr3("Listagem ", "Listado", "Report") + windowTitle());
}

void TF_EntryGrid5::B_SairClick() { close(); }

void TF_EntryGrid5::DBGrid1DblClick() {
    if (B_Altera->isEnabled() && !B_Altera->isHidden()) B_Altera->click();
}

void TF_EntryGrid5::CliqueTitulo(TDBGrid* grid, int column) {
    if (grid) grid->sortByColumn(column, sqltext::WhereMarker::AppendWhenAbsent);
}

void TF_EntryGrid5::CliqueTituloCxGrid(TDBGrid* grid, int column) {
    // The cast also yields null for a grid without a dataset, so both that case and a dataset that
    // is not a query end here.
    if (!grid || !dynamic_cast<db::Query*>(grid->dataset())) return;
    QHeaderView* header = grid->horizontalHeader();
    // The header's arrow is the only memory of the last sort. First click on column 2 gives ASC,
    // the second DESC, the third ASC; a click on column 3 then starts at ASC again.
    const bool ascendingNow = header->isSortIndicatorShown() && header->sortIndicatorSection() == column &&
                              header->sortIndicatorOrder() == Qt::AscendingOrder;
    const QString direction = IIf(ascendingNow, db::Value("DESC"), db::Value("ASC")).toString();
    grid->sortByColumn(column, sqltext::WhereMarker::AppendWhenAbsent, direction);
    // The arrow changes only after the sort, so a sort that throws leaves the toggle state as it
    // was.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascendingNow ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool TF_EntryGrid5::FormKeyPress(int key, Qt::KeyboardModifiers) {
    return EnterAsTab(key, EnterExceptions{true, false});
}
