/*
 * Shows a dataset as a Qt table and sorts what is shown without moving the dataset's own records.
 * Dataset events arrive through an observer in onEvent, which refreshes the cached row and column
 * counts, rebuilds the sort when the shape changes and signals the views. Two row numberings
 * coexist: views use shown rows, the dataset uses its own, and datasetRow and shownRow convert
 * between them. The dataset is not owned and may die first, so its life token is tested before the
 * pointer is used outside its own events.
 */
#include "forms/base/dataset_model.h"

#include "platform/core/decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

// A model that goes away only leaves its dataset: it announces no reset, since the grid and the footers that listen
// to it may be halfway through their own destruction.
DatasetModel::~DatasetModel() {
    // An expired token means ds_ points at a destroyed dataset, so there is no observer left to
    // remove.
    if (ds_ && observer_ && !dsAlive_.expired()) ds_->removeObserver(observer_);
}

// Moves the observer from the old dataset to the new one inside a single model reset. The sort
// belongs to the old dataset's fields and is dropped with it. A dataset that is not active yet
// shows as an empty table until its Opened event brings the counts.
void DatasetModel::setDataset(db::Dataset* dataset) {
    if (ds_ == dataset) return;
    beginResetModel();
    if (ds_ && observer_ && !dsAlive_.expired()) ds_->removeObserver(observer_);
    ds_ = dataset;
    observer_ = 0;
    rows_ = cols_ = 0;
    sortField_.clear();
    order_.clear();
    position_.clear();
    dsAlive_.reset();
    if (ds_) {
        dsAlive_ = ds_->lifeToken();
        observer_ = ds_->addObserver([this](db::Dataset::Event e, int f) { onEvent(e, f); });
        if (ds_->active()) {
            rows_ = ds_->recordCount();
            cols_ = ds_->fieldCount();
        }
    }
    endResetModel();
}

void DatasetModel::onEvent(db::Dataset::Event e, int field) {
    switch (e) {
    case db::Dataset::Event::Opened:
    case db::Dataset::Event::Closed:
    case db::Dataset::Event::DataChanged: {
        const int rows = ds_->active() ? ds_->recordCount() : 0;
        const int cols = ds_->active() ? ds_->fieldCount() : 0;
        if (e == db::Dataset::Event::DataChanged && rows == rows_ && cols == cols_) {
            // Same shape (a post or cancel in place): repaint the rows instead of resetting the view.
            if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
        } else {
            beginResetModel();
            // The counts must be set before ordena, which sizes its vectors by rows_. Closing
            // empties the order but keeps sortField_, so reopening sorts by the same field again.
            rows_ = rows;
            cols_ = cols;
            ordena();
            endResetModel();
        }
        // Listeners receive the dataset's record number, not the shown row, and -1 when the
        // dataset is closed.
        emit currentRowChanged(ds_->active() ? ds_->recNo() : -1);
        break;
    }
    case db::Dataset::Event::FieldChanged:
    case db::Dataset::Event::StateChanged: {
        // The dataset reports its own record number; under a sort that record may be shown
        // elsewhere, so it is converted before repainting.
        const int r = shownRow(ds_->recNo());
        if (r >= 0 && r < rows_ && cols_ > 0) emit dataChanged(index(r, 0), index(r, cols_ - 1));
        break;
    }
    case db::Dataset::Event::Scrolled:
        emit currentRowChanged(ds_->recNo());
        break;
    }
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, hence 0 under a valid parent. The cached count can outlive
    // the dataset, so the token is checked too.
    return parent.isValid() || dsAlive_.expired() ? 0 : rows_;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || dsAlive_.expired() ? 0 : cols_;
}

namespace {
// "#,0.00" -> 2 places, grouped; "0.000" -> 3 places; "" -> as the value reads.
bool parseNumberFormat(const QString& fmt, int& places, bool& grouped) {
    if (fmt.isEmpty()) return false;
    const int dot = fmt.indexOf('.');
    // A comma means grouping only when it stands before the decimal point.
    grouped = fmt.left(dot < 0 ? fmt.size() : dot).contains(',');
    places = 0;
    // Counting stops at the first character that is not a digit placeholder, so "0.00 %" still
    // gives 2 places.
    if (dot >= 0)
        for (int i = dot + 1; i < fmt.size() && (fmt[i] == '0' || fmt[i] == '#'); ++i) ++places;
    return true;
}
} // namespace

namespace {
/// "yyyy-mm-dd", optionally followed by " hh:mm" or " hh:mm:ss": how the engine writes a date as text.
bool dataIso(const QString& t) {
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
    // The length and dash tests spare most texts the regular expression. Only the shape is checked
    // here; displayText tests the parsed date for validity.
    return t.size() >= 10 && t.size() <= 19 && t[4] == '-' && iso.match(t).hasMatch();
}
} // namespace

QString DatasetModel::displayText(const db::Value& v, const db::FieldDef& def) {
    if (v.isNull()) return QString();
    if (v.isNumeric()) {
        int places = 0;
        bool grouped = false;
        if (parseNumberFormat(def.displayFormat, places, grouped))
            return decimal::format(v.toDouble(), places, ',', grouped ? QChar('.') : QChar());
    }
    if (v.type() == db::FieldType::Blob) return QStringLiteral("(BLOB)");
    // A date that reaches a column without a declared type (an expression, a union, a table function's column)
    // as the engine's text shows as every other date does.
    if (v.type() == db::FieldType::Text && (def.type != db::FieldType::Text || def.typeOfValues)) {
        const QString texto = v.toString();
        if (dataIso(texto)) {
            const QDateTime dt = db::parseDateTime(texto);
            // A time of midnight is taken as no time: "2024-03-05 00:00:00" shows the date alone.
            if (dt.isValid()) return dt.time() == QTime(0, 0) ? db::Value(dt.date()).toString() : db::Value(dt).toString();
        }
    }
    return v.toString();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!ds_ || dsAlive_.expired() || !index.isValid() || index.row() >= rows_ || index.column() >= cols_)
        return QVariant();
    const int row = datasetRow(index.row());
    if (row < 0) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return displayText(ds_->valueAt(row, index.column()), ds_->fieldDef(index.column()));
    }
    if (role == Qt::ForegroundRole && rowColor) {
        // The callback is given the dataset row, so a colour follows its record when the sort
        // changes.
        const QColor c = rowColor(row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        const db::FieldType t = ds_->fieldDef(index.column()).type;
        if (t == db::FieldType::Integer || t == db::FieldType::Float)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return QVariant();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return QVariant();
    if (!ds_ || dsAlive_.expired() || section < 0 || section >= cols_) return QVariant();
    const db::FieldDef& d = ds_->fieldDef(section);
    return d.displayLabel.isEmpty() ? d.name : d.displayLabel;
}

namespace {

/// A number in text, as a column of codes holds it ("5001"): such texts sort by their value.
bool numeroEmTexto(const QString& s, double& valor) {
    // Longer digit strings are left to the text comparison in compara.
    if (s.isEmpty() || s.size() > 18) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    valor = s.toDouble();
    return true;
}

/// Order of two values of a column: empty first, numbers by value, dates by date, texts without regard to case.
int compara(const db::Value& a, const db::Value& b) {
    // With only a null, this gives 0 - 1 = -1 and a comes first; two nulls give 0. A descending
    // sort reverses the sign and puts empty values last.
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    auto ehData = [](const db::Value& v) { return v.type() == db::FieldType::Date || v.type() == db::FieldType::DateTime; };
    if (a.isNumeric() && b.isNumeric()) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ehData(a) && ehData(b)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const QString x = a.toString(), y = b.toString();
    double nx = 0, ny = 0;
    // "900" comes before "5001" here, though as text it would follow. Texts of equal value, such
    // as "007" and "7", fall through to the text comparison, as do long codes that a double cannot
    // tell apart.
    if (numeroEmTexto(x, nx) && numeroEmTexto(y, ny) && nx != ny) return nx < ny ? -1 : 1;
    return x.compare(y, Qt::CaseInsensitive);
}

} // namespace

int DatasetModel::sortColumn() const {
    // The sort is remembered by field name and looked up afresh, so it still finds its column if
    // reopening changes the column positions.
    return sortField_.isEmpty() || !dataset() || !dataset()->active() ? -1 : dataset()->fieldIndex(sortField_);
}

int DatasetModel::datasetRow(int shownRow) const {
    if (shownRow < 0 || shownRow >= rows_) return -1;
    // An empty order_ stands for the dataset's own order, where both numberings agree.
    return order_.empty() ? shownRow : order_[std::size_t(shownRow)];
}

int DatasetModel::shownRow(int datasetRow) const {
    if (datasetRow < 0 || datasetRow >= rows_) return -1;
    return position_.empty() ? datasetRow : position_[std::size_t(datasetRow)];
}

void DatasetModel::ordena() {
    order_.clear();
    position_.clear();
    const int coluna = sortColumn();
    if (coluna < 0 || rows_ <= 1) return;
    // Each value read once; rows of equal values keep the dataset's order.
    std::vector<db::Value> valores(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r) valores[std::size_t(r)] = ds_->valueAt(r, coluna);
    order_.resize(std::size_t(rows_));
    std::iota(order_.begin(), order_.end(), 0);
    const bool desc = sortOrder_ == Qt::DescendingOrder;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = compara(valores[std::size_t(a)], valores[std::size_t(b)]);
        // Reversing the comparison rather than the finished list keeps ties in dataset order in a
        // descending sort too.
        return desc ? c > 0 : c < 0;
    });
    position_.resize(order_.size());
    // position_ is the inverse of order_: values 30, 10, 20 sorted ascending give order_ {1, 2, 0}
    // and position_ {2, 0, 1}.
    for (std::size_t i = 0; i < order_.size(); ++i) position_[std::size_t(order_[i])] = int(i);
}

void DatasetModel::sortRows(int column, Qt::SortOrder order) {
    db::Dataset* ds = dataset();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows the view keeps (its current row, its selection) follow their dataset rows to their new places.
    const QModelIndexList antes = persistentIndexList();
    std::vector<int> linhas;
    // These rows must be converted before ordena runs, while order_ still describes the old
    // arrangement.
    for (const QModelIndex& i : antes) linhas.push_back(datasetRow(i.row()));
    // A column out of range, such as -1, clears the sort and restores the dataset's order.
    sortField_ = ds && column >= 0 && column < cols_ ? ds->fieldDef(column).name : QString();
    sortOrder_ = order;
    ordena();
    QModelIndexList depois;
    for (std::size_t k = 0; k < linhas.size(); ++k)
        depois << (linhas[k] < 0 ? QModelIndex() : index(shownRow(linhas[k]), antes[int(k)].column()));
    changePersistentIndexList(antes, depois);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void defineField(db::Dataset& ds, const QString& name, db::FieldType type, const QString& label,
                 const QString& displayFormat, bool visible) {
    // A field that already exists keeps its type; the type argument counts only when the field is
    // added, while label, format and visibility are overwritten either way.
    int i = ds.fieldIndex(name);
    if (i < 0) {
        ds.addField(name, type);
        i = ds.fieldCount() - 1;
    }
    db::FieldDef& d = ds.fieldDef(i);
    d.displayLabel = label;
    d.displayFormat = displayFormat;
    d.visible = visible;
}
