#pragma once
// TF_EntryGrid5: the browse base form. It lists the rows of its own query MainTable in DBGrid1, enables its
// buttons by the session's rights and by whether there are rows, keeps the filter criteria between uses of the
// filter dialog, and prints a listing of a designated grid through the print hook.
//
// Descendants set MainTable's statement (and UPD_MainTable's statements), captions of its fields
// (defineField), and override the button handlers, calling the base handler first.
#include "forms/base/global_form5.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"

#include <functional>
#include <memory>

class TDBGrid;
class TF_FiltroGlobal2;

class TF_EntryGrid5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    // --- data ---
    std::unique_ptr<db::Query> MainTable;        // on "Data_Base", cached updates
    std::unique_ptr<db::UpdateSQL> UPD_MainTable;
    db::Dataset Q_Criterio_Filtro2;              // the kept filter criteria (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2)

    // --- public fields ---
    TDBGrid* Grid = nullptr;  // grid listed by the print button
    QString Log_Zolva;        // free for descendants

    // --- components ---
    TDBGrid* DBGrid1;
    QToolButton* B_Novo;
    QToolButton* B_Altera;
    QToolButton* B_Exclui;
    QToolButton* B_Localiza;
    QToolButton* B_Pesquisa_Principal;  // hidden
    QToolButton* B_Filtro;
    QToolButton* B_Print;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Altera1;
    QAction* Exclui1;
    QAction* Filtro1;
    QAction* Imprime1;
    QAction* Sair1;

    /// Prints the listing of a grid titled "Listagem " + caption; connected by the report layer. When empty the
    /// print button does nothing.
    static inline std::function<void(TF_EntryGrid5& form, TDBGrid& grid, const QString& title)> printListing;

    bool NO_Insert() const { return noInsert_; }
    bool NO_Update() const { return noUpdate_; }
    bool NO_Delete() const { return noDelete_; }

    /// Enables B_Novo by the insert right and B_Altera/B_Exclui/B_Print by rows and the delete right.
    virtual void Ativa_Desativa_Botoes();
    /// Title-click sort of a grid's query by the clicked column.
    void CliqueTitulo(TDBGrid* grid, int column);
    /// Title-click sort that toggles: descending when the column is sorted ascending now, else ascending.
    void CliqueTituloCxGrid(TDBGrid* grid, int column);

    // --- handlers (descendants override and call the base first) ---
    virtual void FormShow();    // criteria store, rights, MainTable opened, buttons
    virtual void FormClose();   // drops the kept criteria
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    virtual void DBGrid1DblClick();  // clicks B_Altera when it is enabled

protected:
    bool FormKeyPress(int key, Qt::KeyboardModifiers mods) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    static void CopiaCriterios(db::Dataset& destino, db::Dataset& origem);

    bool noInsert_ = false;
    bool noUpdate_ = false;
    bool noDelete_ = false;
};
