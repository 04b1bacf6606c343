/*
 * Paints one caption over each run of neighbouring columns of the same band, and keeps those
 * columns together and wide enough. A model reset runs arrange(), which hides, moves and widens
 * columns; a header change or a scroll only asks for a repaint. Painting and widening both take
 * their geometry from spans(), which reads the header afresh at each call, so no positions are
 * stored that could go stale.
 */
#include "forms/base/grid_bands.h"

#include "forms/base/db_controls.h"
#include "platform/db/dataset.h"

#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <algorithm>
#include <vector>

TGridBands::TGridBands(TDBGrid* grid, std::vector<GridBand> bands, QWidget* parent)
    : QWidget(parent), grid_(grid), titulos_(grid->horizontalHeader()), bands_(std::move(bands)) {
    setObjectName(grid->objectName() + "Bandas");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView* h = grid->horizontalHeader();
    auto repinta = [this] { update(); };
    connect(h, &QHeaderView::sectionResized, this, repinta);
    connect(h, &QHeaderView::sectionMoved, this, repinta);
    connect(h, &QHeaderView::geometriesChanged, this, repinta);
    h->installEventFilter(this);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repinta);
    // A reset can bring other columns, which start in the model's order and not in that of the
    // bands.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { arrange(); });
    arrange();
}

bool TGridBands::eventFilter(QObject* watched, QEvent* event) {
    // The titles on two lines make the bands as tall.
    if (watched == titulos_ && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->size().height() != static_cast<QResizeEvent*>(event)->oldSize().height())
        updateGeometry();
    // The event is only observed; the header still handles it.
    return QWidget::eventFilter(watched, event);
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
    // Counts only the fields found, so a missing one leaves no gap: with bands (A, B) and (C) and
    // no column B, A goes to 0 and C to 1.
    int posicao = 0;
    for (const GridBand& b : bands_)
        for (const QString& campo : b.fields)
            for (int c = 0; c < colunas; ++c)
                if (grid_->fieldNameOf(c).compare(campo, Qt::CaseInsensitive) == 0) {
                    // moveSection takes visual positions. The current one is looked up for each
                    // move because the earlier moves have shifted the columns.
                    h->moveSection(h->visualIndex(c), posicao++);
                    break;
                }
    // Comes after the moves, since the width of a band is known only once its columns stand
    // together.
    fitCaptions();
    updateGeometry();
    update();
}

void TGridBands::fitCaptions() {
    QHeaderView* h = grid_->horizontalHeader();
    const QFontMetrics fm(font());
    for (const Span& s : spans()) {
        // The 16 pixels are room around the text. A caption of 120 pixels over a band of 100 lacks
        // 120 + 16 - 100 = 36.
        const int falta = fm.horizontalAdvance(s.caption) + 16 - s.width;
        if (s.caption.isEmpty() || falta <= 0) continue;
        // Shared out among the band's shown columns.
        std::vector<int> colunas;
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            const int x = h->x() + h->sectionViewportPosition(c);
            if (!h->isSectionHidden(c) && h->sectionSize(c) > 0 && x >= s.left && x < s.left + s.width) colunas.push_back(c);
        }
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            // The remainder goes one pixel each to the first columns, so the parts add up to falta
            // exactly: 37 over three columns gives 13, 12 and 12.
            const int parte = falta / int(colunas.size()) + (int(i) < falta % int(colunas.size()) ? 1 : 0);
            // Resizing asks for a repaint, and the repaint calls fitCaptions again; the cycle
            // stops once falta is 0 or less.
            h->resizeSection(colunas[i], h->sectionSize(colunas[i]) + parte);
        }
    }
}

// The first band that lists the field wins, in any letter case; -1 stands for a column of no band.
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

// Looks only among the children of the grid's parent, so the bands must be created with that same
// parent to be found.
const TGridBands* TGridBands::of(const TDBGrid* grid) {
    if (!grid || !grid->parentWidget()) return nullptr;
    // The class has no meta-object of its own, so the children are told apart by their C++ type.
    for (const QObject* o : grid->parentWidget()->children())
        if (const auto* b = dynamic_cast<const TGridBands*>(o); b && b->grid_ == grid) return b;
    return nullptr;
}

std::vector<TGridBands::Span> TGridBands::spans() const {
    std::vector<Span> r;
    QHeaderView* h = grid_->horizontalHeader();
    // Neither a band index nor the -1 of a column without band, so the first visible column cannot
    // be taken for a continuation.
    int anterior = -2;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        // Skipped without touching anterior, so a hidden column inside a band does not split its
        // caption.
        if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
        const int banda = bandOf(c);
        const int x = h->x() + h->sectionViewportPosition(c);
        // Only neighbours join: a band broken up by columns of another band gives one span for
        // each run.
        if (banda == anterior && !r.empty()) {
            // Measured from the band's left edge to this column's right edge. With a left of 20
            // and columns of 50 and 70, the second starts at 70 and the width becomes 70 + 70 - 20
            // = 120.
            r.back().width = x + h->sectionSize(c) - r.back().left;
            continue;
        }
        r.push_back({banda >= 0 ? bands_[size_t(banda)].caption : QString(), x, h->sectionSize(c)});
        anterior = banda;
    }
    return r;
}

void TGridBands::paintEvent(QPaintEvent*) {
    // Columns shown, hidden or sized since: a caption that lost its room gets it back.
    fitCaptions();
    QPainter p(this);
    QHeaderView* h = grid_->horizontalHeader();
    // Only over the titles: not over the row header nor past the last visible title.
    p.setClipRect(QRect(h->x(), 0, h->width(), height()));
    // Asked for again after fitCaptions, which may have changed widths and positions.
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
