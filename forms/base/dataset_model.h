#pragma once
// A table model over a db::Dataset for the grids: it reads values in place (Dataset::valueAt), so a grid over a
// hundred thousand rows costs no copy, and follows the dataset through its observers.
//
// Display: numbers with a decimal comma, grouped by the field's displayFormat ("#,0.00" shows 1.234,56),
// dates "dd/mm/yyyy", whatever the machine's locale.
#include "platform/db/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <memory>
#include <vector>

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);
    ~DatasetModel() override;

    /// Binds the model to a dataset (nullptr to unbind). A dataset destroyed while bound is let go of.
    void setDataset(db::Dataset* dataset);
    /// The bound dataset; nullptr when none is bound or it was destroyed.
    db::Dataset* dataset() const { return dsAlive_.expired() ? nullptr : ds_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// Optional per-row text colour, by the dataset's row (an invalid colour: the view's default).
    std::function<QColor(int row)> rowColor;

    /// Shows the rows sorted by a column's values (in memory: the dataset keeps its own order); -1 shows them in the
    /// dataset's order. The sort holds, by the column's field, when the dataset is read again; a row changed in place
    /// keeps its place until then.
    void sortRows(int column, Qt::SortOrder order);
    /// The column the rows are sorted by (-1: the dataset's order) and the direction.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    /// The dataset's row shown at a model row, and the model row that shows a dataset's row (-1 when out of range).
    int datasetRow(int shownRow) const;
    int shownRow(int datasetRow) const;

    /// The display text of a value in a field of this definition.
    static QString displayText(const db::Value& value, const db::FieldDef& def);

signals:
    /// The dataset's cursor moved to this row (-1 when empty).
    void currentRowChanged(int row);

private:
    void onEvent(db::Dataset::Event e, int field);
    /// Works out the shown order from the sort field (nothing when the rows are not sorted).
    void ordena();

    db::Dataset* ds_ = nullptr;
    std::weak_ptr<const void> dsAlive_;
    int observer_ = 0;
    int rows_ = 0;
    int cols_ = 0;
    QString sortField_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<int> order_;     // shown row -> dataset row (empty: the dataset's order)
    std::vector<int> position_;  // dataset row -> shown row
};

/// Caption, display format and visibility of a field; declares the field when the dataset does not have it yet
/// (a closed query keeps them for its columns of that name).
void defineField(db::Dataset& ds, const QString& name, db::FieldType type, const QString& label,
                 const QString& displayFormat = QString(), bool visible = true);
