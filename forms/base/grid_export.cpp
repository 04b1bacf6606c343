/*
 * Writes the rows of a dataset to an Excel file, with the columns of a grid or a list given by the
 * caller. The file name comes from a dialog or from the caller, and an empty name, as after a
 * cancel, ends the export without effect. The heading rows are built first, then the writer asks
 * for the data rows one by one through makeRow. The grid overloads only gather their arguments for
 * the dataset overload, which does the work.
 */
#include "forms/base/grid_export.h"

#include "forms/base/db_controls.h"
#include "forms/base/grid_bands.h"
#include "platform/core/errors.h"
#include "platform/report/value_format.h"
#include "platform/report/workbook.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <algorithm>

namespace {

// Turns a grid width in pixels into a sheet width in characters: 140 pixels become 20.
constexpr double kPixelsPerCharacter = 7.0;

/// The spreadsheet number format of a display format ("#,0.00" becomes "#,##0.00").
QString excelFormat(const QString& displayFormat) {
    // A format for which formatDecimals gives a negative result yields no number format.
    if (report::formatDecimals(displayFormat) < 0) return QString();
    QString f = displayFormat;
    // Only a leading "#,0" is rewritten; "0.00" and "#,##0.00" pass unchanged.
    if (f.startsWith(QStringLiteral("#,0"))) f.replace(0, 3, QStringLiteral("#,##0"));
    return f;
}

} // namespace

std::vector<ColunaExportacao> ColunasDaGrade(TDBGrid* grid) {
    std::vector<ColunaExportacao> cols;
    QAbstractItemModel* model = grid->model();
    const QHeaderView* h = grid->horizontalHeader();
    const TGridBands* bandas = TGridBands::of(grid);
    for (int v = 0; v < h->count(); ++v) {
        // Walks the visual positions, so the file follows the order on screen, including columns
        // the user has dragged.
        const int c = h->logicalIndex(v);
        if (grid->isColumnHidden(c)) continue;
        cols.push_back({grid->fieldNameOf(c), model->headerData(c, Qt::Horizontal).toString(), grid->columnWidth(c),
                        bandas ? bandas->captionOf(c) : QString()});
    }
    return cols;
}

QString EscolheArquivoExportacao() {
    QFileDialog dialog(nullptr, QStringLiteral("Exportar dados do grid"));
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own overwrite question is off because the name may still get an extension below; the
    // question has to be about the final name.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    // The dialog matches the patterns in any letter case.
    const QString xls = QStringLiteral("Excel XLS (*.xls)");
    dialog.setNameFilters({QStringLiteral("Excel XLSX (*.xlsx)"), xls});
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    QString file = dialog.selectedFiles().first();
    // A name typed without an extension takes the chosen type's (trailing dots are no extension).
    if (QFileInfo(file).suffix().isEmpty()) {
        while (file.endsWith(QLatin1Char('.'))) file.chop(1);
        // A typed "dados." has an empty suffix, loses its dot and becomes "dados.xls" or
        // "dados.xlsx".
        file += dialog.selectedNameFilter() == xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
    }
    // Any answer but Yes returns the same empty name as a cancelled dialog.
    if (QFileInfo::exists(file) &&
        ui::showMessage(ui::MsgKind::YesNo, QStringLiteral("Arquivo já existe. Deseja substituí-lo?")) != ui::MsgResult::Yes)
        return QString();
    return file;
}

void ExportaGridExcelArquivo(db::Dataset& ds, const std::vector<ColunaExportacao>& colunas, const QString& arquivo) {
    if (arquivo.isEmpty()) return;
    // Upper-cased, so "xls" and "XLS" are both accepted. The extension alone picks the writer
    // below.
    const QString ext = QFileInfo(arquivo).suffix().toUpper();
    if (ext != QStringLiteral("XLS") && ext != QStringLiteral("XLSX"))
        throw core::Error(QStringLiteral("Extensão de arquivo não suportada!"));
    const bool xls = ext == QStringLiteral("XLS");
    // A closed dataset still gives a file, with the headings and no data rows.
    const int rows = ds.active() ? ds.recordCount() : 0;

    report::Sheet sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.headerRows = 1;
    // The bands' line: each caption over the run of its columns, as the grid shows them side by side.
    if (std::any_of(colunas.begin(), colunas.end(), [](const ColunaExportacao& c) { return !c.banda.isEmpty(); })) {
        // One cell per column, blank until filled. Bands A, A, B and none give "A", blank, "B",
        // blank, with only columns 0 to 1 merged.
        std::vector<db::Value> bandas(colunas.size());
        for (size_t i = 0; i < colunas.size();) {
            size_t fim = i;
            while (fim + 1 < colunas.size() && colunas[fim + 1].banda == colunas[i].banda) ++fim;
            // A run without a caption stays blank and unmerged, and a run of one column needs no
            // merging.
            if (!colunas[i].banda.isEmpty()) {
                bandas[i] = colunas[i].banda;
                if (fim > i) sheet.merged.push_back({0, int(i), int(fim)});
            }
            i = fim + 1;
        }
        sheet.rows.push_back(std::move(bandas));
        sheet.headerRows = 2;
    }
    std::vector<int> fields;
    std::vector<db::Value> header;
    for (const ColunaExportacao& c : colunas) {
        const int idx = ds.fieldIndex(c.campo);
        // A field the dataset lacks is kept with its negative index, so the data cells stay under
        // their titles.
        fields.push_back(idx);
        header.push_back(c.titulo);
        report::SheetColumn col;
        // A column without a positive width gets 0 instead of a computed width.
        col.width = c.largura > 0 ? c.largura / kPixelsPerCharacter : 0;
        if (idx >= 0) col.numberFormat = excelFormat(ds.fieldDef(idx).displayFormat);
        sheet.columns.push_back(col);
    }
    sheet.rows.push_back(std::move(header));
    // The rows go to the file one at a time, straight from the dataset.
    sheet.madeRows = rows;
    // Holds references to ds and to the local fields, so the rows must be written before this
    // function returns, as the writers below do.
    sheet.makeRow = [&ds, &fields](int r, std::vector<db::Value>& row) {
        for (int idx : fields) {
            // An empty cell fills the place of an unknown field; skipping it would shift the rest
            // of the row to the left.
            if (idx < 0) {
                row.emplace_back();
                continue;
            }
            const db::Value& v = ds.valueAt(r, idx);
            // Numbers and dates go over as typed values, so the sheet can calculate and sort with
            // them; the column's number format takes care of their look.
            switch (v.type()) {
            case db::FieldType::Integer:
            case db::FieldType::Float:
            case db::FieldType::Date:
            case db::FieldType::DateTime:
            case db::FieldType::Text: row.push_back(v); break;
            // Types not listed above go in as text, formatted with the field's display format.
            default: row.push_back(report::formatValue(v, ds.fieldDef(idx).displayFormat));
            }
        }
    };
    report::Workbook book;
    book.sheets.push_back(std::move(sheet));
    if (xls) report::writeXls(book, arquivo);
    else report::writeXlsx(book, arquivo);
    // Reached only when the writer did not throw, so the message is not shown after a failed
    // export.
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Exportação do grid concluída."));
}

bool LimiteLinhasXlsRespeitado(const QString& arquivo, int linhas) {
    if (QFileInfo(arquivo).suffix().toUpper() == QStringLiteral("XLSX")) return true;
    // A count equal to the limit still passes. Whatever is not named xlsx is held to the limit,
    // whether or not it ends in xls.
    if (linhas <= LimiteLinhasXls) return true;
    ui::showMessage(ui::MsgKind::Warning, QStringLiteral("A planilha XLS tem limite de 65.530 linhas, então por favor "
                                                         "utilize XLSX para gerar esse arquivo!"));
    return false;
}

void ExportaGridExcelArquivo(TDBGrid* grid, const QString& arquivo) {
    // A grid without a dataset is passed over silently, like a null grid.
    if (!grid || !grid->dataset()) return;
    ExportaGridExcelArquivo(*grid->dataset(), ColunasDaGrade(grid), arquivo);
}

void ExportaGridExcel(db::Dataset& dataset, const std::vector<ColunaExportacao>& colunas) {
    ExportaGridExcelArquivo(dataset, colunas, EscolheArquivoExportacao());
}

// The columns are read after the dialog has closed, so the export takes the grid's layout as it is
// then.
void ExportaGridExcel(TDBGrid* grid) { ExportaGridExcelArquivo(grid, EscolheArquivoExportacao()); }
