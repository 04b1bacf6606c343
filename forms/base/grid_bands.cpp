#include "forms/base/grid_bands.h"

#include "forms/base/db_controls.h"
#include "platform/db/dataset.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <algorithm>

TGridBands::TGridBands(TDBGrid* grid, std::vector<GridBand> bands, QWidget* parent)
    : QWidget(parent), grid_(grid), bands_(std::move(bands)) {
    setObjectName(grid->objectName() + "Bandas");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView* h = grid->horizontalHeader();
    auto repinta = [this] { update(); };
    connect(h, &QHeaderView::sectionResized, this, repinta);
    connect(h, &QHeaderView::sectionMoved, this, repinta);
    connect(h, &QHeaderView::geometriesChanged, this, repinta);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repinta);
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { arrange(); });
    arrange();
}

QSize TGridBands::sizeHint() const {
    // As tall as the titles, also before the grid has any column to size them by.
    return {0, std::max(grid_->horizontalHeader()->sizeHint().height(), fontMetrics().height() + 8)};
}

void TGridBands::arrange() {
    QHeaderView* h = grid_->horizontalHeader();
    const int colunas = grid_->model()->columnCount();
    // A banded grid shows the columns of its bands only.
    for (int c = 0; c < colunas; ++c)
        if (bandOf(c) < 0) grid_->setColumnHidden(c, true);
    int posicao = 0;
    for (const GridBand& b : bands_)
        for (const QString& campo : b.fields)
            for (int c = 0; c < colunas; ++c)
                if (grid_->fieldNameOf(c).compare(campo, Qt::CaseInsensitive) == 0) {
                    h->moveSection(h->visualIndex(c), posicao++);
                    break;
                }
    updateGeometry();
    update();
}

int TGridBands::bandOf(int column) const {
    const QString campo = grid_->fieldNameOf(column);
    for (size_t b = 0; b < bands_.size(); ++b)
        if (bands_[b].fields.contains(campo, Qt::CaseInsensitive)) return int(b);
    return -1;
}

QString TGridBands::captionOf(int column) const {
    const int banda = bandOf(column);
    return banda >= 0 ? bands_[size_t(banda)].caption : QString();
}

const TGridBands* TGridBands::of(const TDBGrid* grid) {
    if (!grid || !grid->parentWidget()) return nullptr;
    for (const TGridBands* b : grid->parentWidget()->findChildren<TGridBands*>(Qt::FindDirectChildrenOnly))
        if (b->grid_ == grid) return b;
    return nullptr;
}

std::vector<TGridBands::Span> TGridBands::spans() const {
    std::vector<Span> r;
    QHeaderView* h = grid_->horizontalHeader();
    int anterior = -2;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
        const int banda = bandOf(c);
        const int x = h->x() + h->sectionViewportPosition(c);
        if (banda == anterior && !r.empty()) {
            r.back().width = x + h->sectionSize(c) - r.back().left;
            continue;
        }
        r.push_back({banda >= 0 ? bands_[size_t(banda)].caption : QString(), x, h->sectionSize(c)});
        anterior = banda;
    }
    return r;
}

void TGridBands::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QHeaderView* h = grid_->horizontalHeader();
    // Only over the titles: not over the row header nor past the last visible title.
    p.setClipRect(QRect(h->x(), 0, h->width(), height()));
    for (const Span& s : spans()) {
        QStyleOptionHeader o;
        o.initFrom(this);
        o.rect = QRect(s.left, 0, s.width, height());
        o.text = s.caption;
        o.textAlignment = Qt::AlignCenter;
        o.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &o, &p, this);
    }
}
