#include "forms/base/db_controls.h"

#include "forms/base/focus_exit.h"
#include "forms/base/numero_digitado.h"
#include "platform/core/decimal.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/guard.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QHash>
#include <algorithm>
#include <QHeaderView>
#include <cmath>

// ---------------------------------------------------------------- TDBGrid

/// The titles of a grid: a title much wider than its column's values goes on two lines.
class GridTitles : public QHeaderView {
public:
    explicit GridTitles(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    /// The title of a column on two lines (`text` with a line break), or on one when `text` is empty.
    void setLines(int logical, const QString& text) {
        if (text.isEmpty()) lines_.remove(logical);
        else lines_.insert(logical, text);
    }
    void clearLines() { lines_.clear(); }

protected:
    QSize sectionSizeFromContents(int logical) const override {
        QSize size = QHeaderView::sectionSizeFromContents(logical);
        const auto it = lines_.constFind(logical);
        if (it == lines_.constEnd()) return size;
        const QFontMetrics fm(font());
        const QString title = model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
        int widest = 0;
        for (const QString& l : it->split('\n')) widest = std::max(widest, fm.horizontalAdvance(l));
        size.setWidth(size.width() - fm.horizontalAdvance(title) + widest);
        size.setHeight(size.height() + fm.lineSpacing());
        return size;
    }
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override {
        QHeaderView::initStyleOptionForIndex(option, logical);
        if (const auto it = lines_.constFind(logical); it != lines_.constEnd()) option->text = *it;
    }

private:
    QHash<int, QString> lines_;
};

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
    setHorizontalHeader(new GridTitles(this));
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(true);

    // The dataset's cursor drives the selection, and a click moves the cursor.
    connect(model_, &DatasetModel::currentRowChanged, this, [this](int row) {
        const int shown = model_->shownRow(row);
        if (shown < 0) return;
        const QModelIndex cur = currentIndex();
        if (cur.isValid() && cur.row() == shown) return;
        const QSignalBlocker block(selectionModel());
        setCurrentIndex(model_->index(shown, cur.isValid() ? cur.column() : 0));
        selectRow(shown);
    });
    // Read again, the header starts its columns anew: the widths come back from what the grid kept.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { fitting_ = true; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyVisibility();
        fitColumns();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (fitting_ || size <= 0) return;
        const QString field = fieldNameOf(column);
        widths_.insert(field, size);
        // Only a drag on the titles is the user's: the forms' own sizing is not.
        if (dragging_) userSized_.insert(field);
    });
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                ui::guarded([&] {
                    db::Dataset* ds = dataset();
                    const int row = cur.isValid() ? model_->datasetRow(cur.row()) : -1;
                    if (ds && ds->active() && row >= 0 && row != ds->recNo()) ds->moveTo(row);
                });
            });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        ui::guarded([&] {
            if (onTitleClick) onTitleClick(column);
            else sortRowsBy(column);
        });
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (onDblClick) ui::guarded([&] { onDblClick(); });
    });
}

void TDBGrid::setDataset(db::Dataset* dataset) {
    model_->setDataset(dataset);
    applyVisibility();
}

void TDBGrid::applyVisibility() {
    db::Dataset* ds = dataset();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const db::FieldDef& d = ds->fieldDef(c);
        setColumnHidden(c, !d.visible || (HideRowId && d.name.compare("ROWID", Qt::CaseInsensitive) == 0));
    }
    if (ds && ds->active() && model_->shownRow(ds->recNo()) >= 0) {
        const int shown = model_->shownRow(ds->recNo());
        const QSignalBlocker block(selectionModel());
        setCurrentIndex(model_->index(shown, 0));
        selectRow(shown);
    }
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            dragging_ = true;
        else if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
    }
    return QTableView::eventFilter(watched, event);
}

int TDBGrid::neededWidth(int column) const {
    // A memo's text wraps in its rows rather than widen its column past this.
    constexpr int kLimite = 600;
    return std::min(kLimite, std::max(horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column)));
}

void TDBGrid::fitColumns() {
    fitting_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{fitting_};
    auto* h = static_cast<GridTitles*>(horizontalHeader());
    h->clearLines();
    const QFontMetrics fm(h->font());
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        // A title much wider than the values goes on two lines, broken where its lines come out most even.
        const QString title = model_->headerData(c, Qt::Horizontal).toString();
        const int oneLine = h->sectionSizeHint(c);
        if (title.contains(' ') && oneLine > sizeHintForColumn(c) + 16) {
            QString best;
            int bestWidth = fm.horizontalAdvance(title);
            for (int i = title.indexOf(' '); i > 0; i = title.indexOf(' ', i + 1)) {
                const QString a = title.left(i), b = title.mid(i + 1);
                const int w = std::max(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
                if (w < bestWidth) {
                    bestWidth = w;
                    best = a + '\n' + b;
                }
            }
            h->setLines(c, best);
            if (h->sectionSizeHint(c) > oneLine - 16) h->setLines(c, QString());
        }
        const QString field = fieldNameOf(c);
        const auto kept = widths_.constFind(field);
        int width = 0;
        if (kept != widths_.constEnd() && userSized_.contains(field)) width = *kept;
        else width = std::max(kept != widths_.constEnd() ? *kept : 0, neededWidth(c));
        h->resizeSection(c, width);
        widths_.insert(field, width);
    }
    // The titles' height follows their lines.
    if (model_->columnCount() > 0) h->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
    // The sort shown follows the rows' sort (by its field, after the columns were read again).
    if (const int sorted = model_->sortColumn(); sorted >= 0) {
        h->setSortIndicatorShown(true);
        h->setSortIndicator(sorted, model_->sortOrder());
    }
}

void TDBGrid::sortRowsBy(int column) {
    if (!dataset() || !dataset()->active() || column < 0 || column >= model_->columnCount()) return;
    const Qt::SortOrder order = model_->sortColumn() == column && model_->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    model_->sortRows(column, order);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
    // The current row stays in sight.
    if (currentIndex().isValid()) scrollTo(currentIndex());
}

int TDBGrid::ownColumnWidth(int column) const {
    const QHeaderView* h = horizontalHeader();
    if (!h->stretchLastSection()) return columnWidth(column);
    int last = -1;
    for (int v = h->count() - 1; v >= 0 && last < 0; --v)
        if (!h->isSectionHidden(h->logicalIndex(v))) last = h->logicalIndex(v);
    if (column != last) return columnWidth(column);
    return std::max(h->sectionSizeHint(column), sizeHintForColumn(column));
}

QString TDBGrid::fieldNameOf(int column) const {
    db::Dataset* ds = dataset();
    if (!ds || column < 0 || column >= ds->fieldCount()) return QString();
    return ds->fieldDef(column).name;
}

void TDBGrid::nextColumn() {
    const int n = model_->columnCount();
    if (n == 0) return;
    QModelIndex cur = currentIndex();
    int row = cur.isValid() ? cur.row() : 0;
    int col = cur.isValid() ? cur.column() : -1;
    for (int step = 0; step < n; ++step) {
        col = (col + 1) % n;
        if (!isColumnHidden(col)) break;
    }
    setCurrentIndex(model_->index(row, col));
}

void TDBGrid::sortByColumn(int column, sqltext::WhereMarker where, const QString& direction) {
    auto* query = dynamic_cast<db::Query*>(dataset());
    if (!query) return;
    // Read again, the columns keep their widths (fitColumns).
    sqltext::sortByField(*query, fieldNameOf(column), where, direction);
}

// ---------------------------------------------------------------- TDBEdit

namespace {

/// The number a text gives for a numeric field, or an error the user can act on: a finite number that the column
/// holds (no more digits before the decimal separator than declared, at most 15 when nothing is declared, which
/// is what a double keeps exactly), a whole number for an integer column, rounded to the column's decimals.
db::Value numberFor(const QString& text, const db::FieldDef& def) {
    bool ok = false;
    const double d = numeroDigitado(text, &ok);
    if (!ok) throw core::Error(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    // An expression's column typed integer only by the values it read so far takes decimals too.
    const bool integers = (def.type == db::FieldType::Integer && !def.typeOfValues) || def.scale == 0;
    if (integers && d != std::trunc(d))
        throw core::Error(QStringLiteral("'%1' não é um valor válido: o campo aceita apenas números inteiros").arg(text));
    const int scale = std::max(def.scale, 0);
    const int digits = def.precision > 0 ? def.precision - scale : 15;
    if (std::fabs(d) >= std::pow(10.0, digits))
        throw core::Error(
            QStringLiteral("'%1' não cabe no campo: são permitidos até %2 dígitos antes da vírgula").arg(text).arg(digits));
    if (integers) return db::Value(static_cast<std::int64_t>(d));
    return db::Value(def.scale > 0 ? decimal::round(d, def.scale) : d);
}

} // namespace

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {}

void TDBEdit::bind(db::Dataset* dataset, const QString& fieldName) {
    link_.bind(dataset, fieldName, [this] { readFromField(); });
}

void TDBEdit::readFromField() {
    const db::FieldDef* def = link_.fieldDef();
    const QString t = def ? DatasetModel::displayText(link_.value(), *def) : QString();
    if (t != text()) setText(t);
}

void TDBEdit::writeToField() {
    const db::FieldDef* def = link_.fieldDef();
    if (!def || isReadOnly()) return;
    if (DatasetModel::displayText(link_.value(), *def) == text()) return;
    // Empty text is a null value, as the ERP database stores it.
    db::Value v = text().trimmed().isEmpty() ? db::Value() : db::Value(text());
    if (!v.isNull()) {
        // Text that is not a value of the field's kind is refused; the edit keeps it for correction.
        if (def->type == db::FieldType::Integer || def->type == db::FieldType::Float) {
            v = numberFor(text(), *def);
        } else if (def->type == db::FieldType::Date || def->type == db::FieldType::DateTime) {
            if (!db::parseDateTime(text()).isValid())
                throw core::Error(QStringLiteral("'%1' não é uma data válida").arg(text()));
        }
    }
    link_.write(v);
}

void TDBEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!focusMovedWithinForm(*this)) return;
    ui::guarded([this] {
        writeToField();
        if (onExit) onExit();
    });
}
