#include "forms/base/db_controls.h"

#include "forms/base/focus_exit.h"
#include "forms/base/numero_digitado.h"
#include "platform/core/decimal.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/guard.h"

#include <QFocusEvent>
#include <QHash>
#include <algorithm>
#include <QHeaderView>
#include <cmath>

// ---------------------------------------------------------------- TDBGrid

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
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
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);

    // The dataset's cursor drives the selection, and a click moves the cursor.
    connect(model_, &DatasetModel::currentRowChanged, this, [this](int row) {
        if (row < 0) return;
        const QModelIndex cur = currentIndex();
        if (cur.isValid() && cur.row() == row) return;
        const QSignalBlocker block(selectionModel());
        setCurrentIndex(model_->index(row, cur.isValid() ? cur.column() : 0));
        selectRow(row);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyVisibility(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                ui::guarded([&] {
                    db::Dataset* ds = dataset();
                    if (ds && ds->active() && cur.isValid() && cur.row() != ds->recNo()) ds->moveTo(cur.row());
                });
            });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (onTitleClick) ui::guarded([&] { onTitleClick(column); });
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
    if (ds && ds->active() && ds->recNo() >= 0) {
        const QSignalBlocker block(selectionModel());
        setCurrentIndex(model_->index(ds->recNo(), 0));
        selectRow(ds->recNo());
    }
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
    // Reopening the query resets the columns: the widths the user sees survive the re-sort, by field name.
    QHash<QString, int> widths;
    for (int c = 0; c < model_->columnCount(); ++c) widths.insert(fieldNameOf(c), ownColumnWidth(c));
    sqltext::sortByField(*query, fieldNameOf(column), where, direction);
    for (int c = 0; c < model_->columnCount(); ++c)
        if (const auto it = widths.constFind(fieldNameOf(c)); it != widths.constEnd()) setColumnWidth(c, *it);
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
