/*
 * Turns a list of grid columns into a heading label and a detail field per column, placed from
 * left to right. Both CriaRelatorio overloads end in CriaColuna, which works in screen pixels,
 * keeps the right edge reached so far in rightmost_ and converts to millimetres when it adds the
 * elements. That edge is not reset between calls, so one object serves one listing.
 */
#include "forms/base/listagem.h"

#include "forms/base/db_controls.h"
#include "forms/base/entry_grid5.h"

using report::Element;
using report::Font;
using report::pixelsToMm;

namespace {
constexpr double kGapBetweenColumns = 10; // designer units (screen pixels)
constexpr double kRowHeight = 4.5;        // millimetres
} // namespace

TF_Listagem5::TF_Listagem5() {
    QuickRep.columnHeader.name = QStringLiteral("ColumnHeaderBand1");
    QuickRep.columnHeader.height = kRowHeight + 1.5;
    QuickRep.detail.name = QStringLiteral("DetailBand1");
    QuickRep.detail.height = kRowHeight;
}

void TF_Listagem5::CriaRelatorio(TDBGrid* grid) {
    db::Dataset* ds = grid ? grid->dataset() : nullptr;
    if (!ds) return;
    std::vector<ColunaListagem> colunas;
    QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue; // fields the grid does not show are not among its columns
        colunas.push_back({grid->fieldNameOf(c), model->headerData(c, Qt::Horizontal).toString(),
                           grid->ownColumnWidth(c)});
    }
    CriaRelatorio(ds, colunas, TipoGrade::DataGrid);
}

void TF_Listagem5::CriaRelatorio(db::Dataset* dataset, const std::vector<ColunaListagem>& colunas, TipoGrade tipo) {
    // Set before the loop, because CriaColuna takes the field types from the report's dataset.
    QuickRep.dataset = dataset;
    if (!dataset) return;
    for (const ColunaListagem& c : colunas) CriaColuna(c, tipo);
}

void TF_Listagem5::CriaColuna(const ColunaListagem& coluna, TipoGrade tipo) {
    db::Dataset* ds = QuickRep.dataset;
    const int idx = ds->fieldIndex(coluna.campo);
    const db::FieldType type = idx >= 0 ? ds->fieldDef(idx).type : db::FieldType::Unknown;
    bool right = type == db::FieldType::Integer || type == db::FieldType::Float;
    // The two view kinds also right-justify texts and dates; a data grid does so for numbers
    // alone.
    if (tipo != TipoGrade::DataGrid)
        right = right || type == db::FieldType::Text || type == db::FieldType::Date || type == db::FieldType::DateTime;
    const Qt::Alignment align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;

    // With widths 100 and 80 the first column spans 1 to 101 and the second 111 to 191.
    const double left = rightmost_ <= 0 ? 1 : rightmost_ + kGapBetweenColumns;
    const double width = coluna.largura;
    const double rightEdge = left + width;
    auto bandWidth = [this] { return QuickRep.printableWidth() / report::kMmPerPixel; };

    if (rightEdge > bandWidth() && QuickRep.orientation == report::Orientation::Portrait) PaisagemComRodapeMovido();
    // The width is measured again here, after a possible turn of the page. A skipped column leaves
    // rightmost_ alone, so a narrower one after it can still take the space.
    if (rightEdge > bandWidth()) return; // does not fit even on a landscape page

    const QRectF rect(pixelsToMm(left), 0.5, pixelsToMm(width), kRowHeight);
    QuickRep.columnHeader.add(Element::label("QRLabel_" + coluna.campo, rect, coluna.titulo, Font{8, true}, align));
    QuickRep.detail.add(Element::field("QRDBText_" + coluna.campo, rect.translated(0, -0.5), coluna.campo, Font{}, align));
    rightmost_ = rightEdge;
}

QStringList TF_Listagem5::CamposListados() const {
    QStringList out;
    // Read back from the detail band, so columns left out for lack of room are not named.
    for (const Element& e : QuickRep.detail.elements) out << e.text;
    return out;
}

void TF_Listagem5::Conecta() {
    TF_EntryGrid5::printListing = [](TF_EntryGrid5&, TDBGrid& grid, const QString& title) {
        TF_Listagem5 listagem;
        listagem.CriaRelatorio(&grid);
        listagem.SetTitulo(title);
        listagem.Preview();
    };
}
