/*
 * Draws one column of a grid as a centred check box and turns a click or a space on it into a
 * saved change. Painting reads the flag from the grid's dataset; editorEvent works out the
 * opposite value and hands it to marca, which moves the dataset to that row, edits it and lets
 * salva post it. Cells of other columns go to the base delegate untouched.
 */
#include "assessment/coluna_conferido.h"

#include "forms/base/db_controls.h"
#include "forms/base/detail_grid5.h"
#include "forms/base/gravacao_registro.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ColunaConferido::ColunaConferido(TDBGrid* grid, const QString& campo)
    : QStyledItemDelegate(grid), grid_(grid), campo_(campo) {}

// The field name decides, ignoring case, because paint and editorEvent both receive indexes of
// other columns too.
bool ColunaConferido::ehColuna(const QModelIndex& index) const {
    return grid_->fieldNameOf(index.column()).compare(campo_, Qt::CaseInsensitive) == 0;
}

void ColunaConferido::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!ehColuna(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem fundo = option;
    initStyleOption(&fundo, index);
    // With the text emptied, the style still draws background and selection, but no 0 or 1 shows
    // beneath the box.
    fundo.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &fundo, painter);
    QStyleOptionButton caixa;
    const int lado = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    caixa.rect = QRect(option.rect.center().x() - lado / 2, option.rect.center().y() - lado / 2, lado, lado);
    const db::Dataset* ds = grid_->dataset();
    const int row = grid_->datasetRow(index.row());
    // Only the value 1 shows a tick; without a dataset or a matching row the box is drawn empty.
    const bool marcado = ds && row >= 0 && ds->valueAt(row, index.column()).toInt() == 1;
    caixa.state = QStyle::State_Enabled | (marcado ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, painter);
}

bool ColunaConferido::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (!ehColuna(index)) return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool clique = event->type() == QEvent::MouseButtonRelease &&
                        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool espaco = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    // The flip waits for the left button's release; the press and other keys are reported as
    // unhandled.
    if (!clique && !espaco) return false;
    const int row = grid_->datasetRow(index.row());
    ui::guarded([this, row, &index] {
        db::Dataset* ds = grid_->dataset();
        if (!ds || row < 0) return;
        // A 1 becomes 0 and any other value becomes 1.
        marca(grid_, campo_, row, ds->valueAt(row, index.column()).toInt() == 1 ? 0 : 1);
    });
    return true;
}

void ColunaConferido::marca(TDBGrid* grid, const QString& campo, int row, int valor) {
    db::Dataset* ds = grid->dataset();
    if (!ds || !ds->active()) return;
    // A read-only run of the form the grid sits in checks nothing.
    if (TF_DetailGrid5::somenteLeituraEm(grid)) core::abort();
    // The move comes first, since edit and fieldByName work on the dataset's current row.
    ds->moveTo(row);
    ds->edit();
    ds->fieldByName(campo).setValue(db::Value(valor));
    salva(*ds);
}

void ColunaConferido::salva(db::Dataset& ds) {
    // Rolled back on failure, and the row is back as read: a check box leaves nothing half-typed to keep. A row
    // another session deleted meanwhile leaves the list, and the user is told.
    GravaEmTransacao(ds, [&ds] { ds.post(); }, [&ds] { ds.cancel(); });
}
