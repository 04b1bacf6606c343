#include "assessment/listas/rodape_lista.h"

#include "forms/base/dataset_model.h"
#include "forms/base/db_controls.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace lancamentos {

RodapeLista::RodapeLista(TDBGrid* grid, const QStringList& somados, QWidget* parent)
    : QTableWidget(1, 0, parent), grid_(grid), somados_(somados) {
    setObjectName(grid->objectName() + "Rodape");
    horizontalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);  // as narrow as the grid's narrowest column
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(verticalHeader()->defaultSectionSize() + 2);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { alinha(); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { alinha(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { acompanhaRolagem(); });
    // While the dataset's controls are disabled (a change to every row, such as marking them all) the rows change
    // one by one: the sums wait for the notification that ends the batch instead of summing every row each time.
    auto aposMudanca = [this] {
        db::Dataset* ds = grid_->dataset();
        if (!ds || !ds->controlsDisabled()) recalcula();
    };
    connect(grid->model(), &QAbstractItemModel::modelReset, this, aposMudanca);
    connect(grid->model(), &QAbstractItemModel::dataChanged, this, aposMudanca);
    connect(grid->model(), &QAbstractItemModel::rowsInserted, this, aposMudanca);
    connect(grid->model(), &QAbstractItemModel::rowsRemoved, this, aposMudanca);
}

RodapeLista* RodapeLista::sobGrade(TDBGrid* grid, const QStringList& somados) {
    auto* v = qobject_cast<QBoxLayout*>(grid->parentWidget()->layout());
    if (!v) return nullptr;
    auto* rodape = new RodapeLista(grid, somados, grid->parentWidget());
    v->insertWidget(v->indexOf(grid) + 1, rodape);
    return rodape;
}

void RodapeLista::alinha() {
    QHeaderView* h = grid_->horizontalHeader();
    const int colunas = grid_->model()->columnCount();
    // A sum wider than its column widens the column (also after the grid fitted its columns to their values).
    for (int c = 0; c < std::min(colunas, columnCount()); ++c)
        if (const QTableWidgetItem* soma = item(0, c)) {
            const int largura = fontMetrics().horizontalAdvance(soma->text()) + 12;
            if (h->sectionSize(c) < largura) h->resizeSection(c, largura);
        }
    setColumnCount(colunas);
    for (int c = 0; c < colunas; ++c) {
        setColumnHidden(c, grid_->isColumnHidden(c));
        setColumnWidth(c, h->sectionSize(c));
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(c), h->visualIndex(c));
    }
    setContentsMargins(grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0, 0, 0, 0);
    acompanhaRolagem();
}

void RodapeLista::acompanhaRolagem() {
    horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
    // Scrolled to its end, the grid may show its columns further left than the footer could scroll by itself.
    horizontalHeader()->setOffset(grid_->horizontalHeader()->offset());
    viewport()->update();
}

bool RodapeLista::desalinhado() const {
    QHeaderView* h = grid_->horizontalHeader();
    if (columnCount() != grid_->model()->columnCount()) return true;
    for (int c = 0; c < columnCount(); ++c)
        if (isColumnHidden(c) != grid_->isColumnHidden(c) || (!isColumnHidden(c) && columnWidth(c) != h->sectionSize(c)))
            return true;
    return false;
}

void RodapeLista::paintEvent(QPaintEvent* e) {
    if (desalinhado()) alinha();
    QTableWidget::paintEvent(e);
}

void RodapeLista::recalcula() {
    alinha();
    clearContents();
    db::Dataset* ds = grid_->dataset();
    if (!ds || !ds->active()) return;
    db::FieldDef formato;
    formato.type = db::FieldType::Float;
    formato.displayFormat = "#,0.00";
    std::vector<int> campos;
    for (const QString& campo : somados_)
        if (const int i = ds->fieldIndex(campo); i >= 0) campos.push_back(i);
    // Every sum in one pass over the rows, each row read once.
    std::vector<double> somas(campos.size(), 0.0);
    const int linhas = ds->recordCount();
    for (int linha = 0; linha < linhas; ++linha)
        for (std::size_t k = 0; k < campos.size(); ++k) somas[k] += ds->valueAt(linha, campos[k]).toDouble();
    for (std::size_t k = 0; k < campos.size(); ++k) {
        const int i = campos[k];
        const QString texto = DatasetModel::displayText(db::Value(somas[k]), formato);
        auto* item = new QTableWidgetItem(texto);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(0, i, item);
    }
    alinha();
}

} // namespace lancamentos
