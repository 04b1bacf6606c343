#pragma once
// Data-aware controls of the base forms: a grid over a dataset and an edit bound to one field.
#include "forms/base/dataset_model.h"
#include "forms/base/field_link.h"
#include "forms/base/sql_text.h"

#include <QLineEdit>
#include <QTableView>
#include <functional>
#include <memory>

/// A data grid (the forms' "TDBGrid"): shows a dataset, follows and moves its cursor, reports title clicks.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const { return model_->dataset(); }
    DatasetModel* datasetModel() const { return model_; }

    /// Read-only grids never start editing (the forms edit through their own controls anyway).
    bool ReadOnly = true;
    /// Columns named ROWID are not shown.
    bool HideRowId = true;

    /// The field name of a model column ("" when out of range).
    QString fieldNameOf(int column) const;
    /// The column's own width: the stretched last column counts with the width its title and contents need.
    int ownColumnWidth(int column) const;
    /// Moves the selected column one to the right, from the last visible column back to the first.
    void nextColumn();
    /// Title-click sort: re-sorts the grid's query (when its dataset is one) by the column's field.
    void sortByColumn(int column, sqltext::WhereMarker where, const QString& direction = QString());

    /// Called when the user clicks a column title (guarded).
    std::function<void(int column)> onTitleClick;
    /// Called on a double click on a row (guarded).
    std::function<void()> onDblClick;

private:
    void applyVisibility();
    DatasetModel* model_;
};

/// An edit bound to one field of a dataset ("TDBEdit"): shows the current value; on leaving writes the
/// text into the field (putting the dataset in edit state when needed).
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    void bind(db::Dataset* dataset, const QString& fieldName);
    db::Dataset* dataset() const { return link_.dataset(); }
    QString fieldName() const { return link_.fieldName(); }

    /// Writes the text into the field when it differs from the field's display text.
    void writeToField();
    /// Shows the field's current value.
    void readFromField();

    /// The exit handler ("OnExit"): runs after the value was written when the edit loses the focus.
    std::function<void()> onExit;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    FieldLink link_;
};
