#pragma once
// The "Conf." check box of the document grids: a click (or the space bar) on the cell of the check column flips
// the row's flag and posts the row at once; the dataset's update object writes it in its own short transaction.
#include <QStyledItemDelegate>

namespace db {
class Dataset;
}

class TDBGrid;

class ColunaConferido : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// Draws and flips the field `campo` (1 ticked, 0 not) of the grid's dataset.
    ColunaConferido(TDBGrid* grid, const QString& campo);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    /// Puts the dataset's row in edit state, gives the flag its new value and saves the row (below).
    static void marca(TDBGrid* grid, const QString& campo, int row, int valor);
    /// Posts the edited row in a transaction of its own and commits it; on failure the transaction is rolled back,
    /// the row is back as read and the error passes on (a row deleted by another session is read again, leaves
    /// the list and the user is told; see GravaEmTransacao).
    static void salva(db::Dataset& ds);

private:
    bool ehColuna(const QModelIndex& index) const;
    TDBGrid* grid_;
    QString campo_;
};
