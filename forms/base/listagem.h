#pragma once
// TF_Listagem5: a listing laid out at run time from a grid's columns, one report column per grid column, on
// the standard page frame. The page turns landscape once when a column does not fit on a portrait page;
// columns that do not fit even then are left out.
#include "forms/base/relatorio_default.h"

#include <vector>

class TDBGrid;

/// One column of the grid being listed.
struct ColunaListagem {
    QString campo;  // field name
    QString titulo; // column title
    int largura;    // width in screen pixels
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    /// The kind of grid the columns come from: it decides which field types are right-justified.
    enum class TipoGrade { DataGrid, TableView, BandedTableView };

    TF_Listagem5();

    /// Builds the listing from a data grid: every column it shows, with its title and width.
    void CriaRelatorio(TDBGrid* grid);
    /// Builds the listing of a dataset from a list of columns.
    void CriaRelatorio(db::Dataset* dataset, const std::vector<ColunaListagem>& colunas,
                       TipoGrade tipo = TipoGrade::DataGrid);

    /// The names of the listed fields, in order.
    QStringList CamposListados() const;

    /// Connects the listing to the browse form's print button.
    static void Conecta();

private:
    void CriaColuna(const ColunaListagem& coluna, TipoGrade tipo);
    double rightmost_ = 0; // right edge of the rightmost column, designer units
};
