#pragma once
// The "Conf." check box of the document grids: a click (or the space bar) on the cell of the check column flips
// the row's flag, posting the row at once, so the dataset's after-post step saves it.
#include <QStyledItemDelegate>

class TDBGrid;

class ColunaConferido : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// Draws and flips the field `campo` (1 ticked, 0 not) of the grid's dataset.
    ColunaConferido(TDBGrid* grid, const QString& campo);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    /// Puts the row in edit state, gives the flag its new value and posts the row.
    static void marca(TDBGrid* grid, const QString& campo, int row, int valor);

private:
    bool ehColuna(const QModelIndex& index) const;
    TDBGrid* grid_;
    QString campo_;
};
