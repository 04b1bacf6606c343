#pragma once
// Data-aware controls of the base forms: a grid over a dataset and an edit bound to one field.
#include "forms/base/dataset_model.h"
#include "forms/base/field_link.h"
#include "forms/base/sql_text.h"

#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <functional>
#include <memory>

/// A data grid (the forms' "TDBGrid"): shows a dataset, follows and moves its cursor, reports title clicks.
///
/// Its columns take the width their titles and values need (no column takes the rest of the grid). Read again
/// (a filter, a search, another period), the grid keeps each column's width by its field: a column the user sized
/// keeps that width, the others widen where the new values need it. A click on a column's title sorts the rows
/// shown by it, ascending and then descending, unless the form binds the click to its own handler.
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
    /// The width the column's title and values need (within a limit that keeps a long memo from filling the grid).
    int neededWidth(int column) const;
    /// The dataset's row shown at a grid row (the grid may show the rows sorted by a column).
    int datasetRow(int shownRow) const { return model_->datasetRow(shownRow); }
    /// Sorts the rows shown by a column (ascending, then descending on the next call for the same column).
    void sortRowsBy(int column);
    /// Moves the selected column one to the right, from the last visible column back to the first.
    void nextColumn();
    /// Title-click sort: re-sorts the grid's query (when its dataset is one) by the column's field.
    void sortByColumn(int column, sqltext::WhereMarker where, const QString& direction = QString());

    /// Called when the user clicks a column title (guarded).
    std::function<void(int column)> onTitleClick;
    /// Called on a double click on a row (guarded).
    std::function<void()> onDblClick;

protected:
    /// Tells a drag on the titles (the user sizing a column) from the forms' own sizing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyVisibility();
    /// Gives each shown column its width after the dataset was read (see the class comment).
    void fitColumns();
    DatasetModel* model_;
    QHash<QString, int> widths_;  // by field: the width each column had
    QSet<QString> userSized_;     // the fields whose column the user sized
    bool fitting_ = false;        // the grid itself sizes its columns
    bool dragging_ = false;       // the left button is down on the titles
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
