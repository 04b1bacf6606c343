#include "forms/base/dataset_model.h"

#include "platform/core/decimal.h"

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

// A model that goes away only leaves its dataset: it announces no reset, since the grid and the footers that listen
// to it may be halfway through their own destruction.
DatasetModel::~DatasetModel() {
    if (ds_ && observer_ && !dsAlive_.expired()) ds_->removeObserver(observer_);
}

void DatasetModel::setDataset(db::Dataset* dataset) {
    if (ds_ == dataset) return;
    beginResetModel();
    if (ds_ && observer_ && !dsAlive_.expired()) ds_->removeObserver(observer_);
    ds_ = dataset;
    observer_ = 0;
    rows_ = cols_ = 0;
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
            rows_ = rows;
            cols_ = cols;
            endResetModel();
        }
        emit currentRowChanged(ds_->active() ? ds_->recNo() : -1);
        break;
    }
    case db::Dataset::Event::FieldChanged:
    case db::Dataset::Event::StateChanged: {
        const int r = ds_->recNo();
        if (r >= 0 && r < rows_ && cols_ > 0) emit dataChanged(index(r, 0), index(r, cols_ - 1));
        break;
    }
    case db::Dataset::Event::Scrolled:
        emit currentRowChanged(ds_->recNo());
        break;
    }
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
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
    grouped = fmt.left(dot < 0 ? fmt.size() : dot).contains(',');
    places = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < fmt.size() && (fmt[i] == '0' || fmt[i] == '#'); ++i) ++places;
    return true;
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
    return v.toString();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!ds_ || dsAlive_.expired() || !index.isValid() || index.row() >= rows_ || index.column() >= cols_)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return displayText(ds_->valueAt(index.row(), index.column()), ds_->fieldDef(index.column()));
    }
    if (role == Qt::ForegroundRole && rowColor) {
        const QColor c = rowColor(index.row());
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

void defineField(db::Dataset& ds, const QString& name, db::FieldType type, const QString& label,
                 const QString& displayFormat, bool visible) {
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
