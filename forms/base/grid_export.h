#pragma once
// Export of a grid to a spreadsheet file: the format follows the file's extension (.xlsx or .xls); the grid's
// shown columns in the order shown with their titles under their bands' captions, every row, numbers and dates as
// typed cells.
#include "platform/db/dataset.h"

#include <QString>
#include <vector>

class TDBGrid;

/// One exported column.
struct ColunaExportacao {
    QString campo;   // field name
    QString titulo;  // column title
    int largura = 0; // width in screen pixels (0: the program's default)
    QString banda;   // caption of the column's band (empty: none, or a band without a title)
};

/// Rows of data an .xls file takes under its header line (the legacy format holds 65,530 lines in all here).
constexpr int LimiteLinhasXls = 65529;

/// The row limit of the outgoing-documents export, which checks it before it writes (the shared routine below
/// does not: the incoming-documents export has no such limit). A file whose extension is not .xlsx may take
/// LimiteLinhasXls rows; with more, the warning is shown and false returned, and nothing may be written.
bool LimiteLinhasXlsRespeitado(const QString& arquivo, int linhas);

/// The file chosen in the export dialog, or an empty string (cancelled, or an existing file not to be
/// replaced). A name typed without an extension takes that of the type chosen in the dialog.
QString EscolheArquivoExportacao();

/// Exports the grid's shown columns to the file; an empty name does nothing. Fails with "Extensão de arquivo
/// não suportada!" for an extension other than .xls and .xlsx. When a column has a band, the captions of the
/// bands make a first line, each merged over its columns, above the titles.
void ExportaGridExcelArquivo(TDBGrid* grid, const QString& arquivo);
void ExportaGridExcelArquivo(db::Dataset& dataset, const std::vector<ColunaExportacao>& colunas, const QString& arquivo);

/// Asks for the file with EscolheArquivoExportacao and exports the grid to it.
void ExportaGridExcel(TDBGrid* grid);
void ExportaGridExcel(db::Dataset& dataset, const std::vector<ColunaExportacao>& colunas);

/// The columns a grid shows, left to right as shown, each with its band.
std::vector<ColunaExportacao> ColunasDaGrade(TDBGrid* grid);
