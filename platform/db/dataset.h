#pragma once
// A set of rows with a cursor, typed fields, edit states and cached updates. On its own it is an in-memory
// dataset; Query fills it from the database, and an UpdateSQL writes its changes back.
#include "platform/db/column_store.h"
#include "platform/db/value.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {

class Dataset;
class Database;
class UpdateSQL;

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    QString displayLabel;  // caption of a grid column (the name when empty)
    QString displayFormat; // e.g. "#,0.00" for amounts
    bool visible = true;
    bool required = false;
    int precision = 0; // digits the column holds in all, as declared (0: not declared)
    int scale = -1;    // of them after the decimal separator (-1: not declared; 0: integers only)
    /// The type was taken from the values read, the column declaring none (an expression): a number column
    /// typed integer by its first values still takes decimals (see noteValueType).
    bool typeOfValues = false;

    /// A value of that type was read into the field: a field without a type takes it; one typed integer by
    /// earlier values becomes decimal when a decimal comes. Nothing changes for a declared type.
    void noteValueType(FieldType valueType) {
        if (valueType == FieldType::Unknown) return;
        if (type == FieldType::Unknown) {
            type = valueType;
            typeOfValues = true;
        } else if (typeOfValues && type == FieldType::Integer && valueType == FieldType::Float) {
            type = FieldType::Float;
        }
    }
    /// A value the database gave for this field, as the dataset's own read holds it: the field notes its type
    /// (see noteValueType), a whole number of a decimal field becomes a real and the text of a date field its
    /// date (a statement that reads the column through an expression or a compound select declares no type);
    /// anything else stays as given (a text of a field typed as a number by its first values stays that text).
    Value read(Value v) {
        if (v.isNull()) return v;
        noteValueType(v.type());
        if (type == FieldType::Float && v.type() == FieldType::Integer) return Value(v.toDouble());
        if ((type == FieldType::Date || type == FieldType::DateTime) && v.type() == FieldType::Text) {
            const QDateTime dt = parseDateTime(v.toString());
            if (dt.isValid()) return type == FieldType::Date && dt.time() == QTime(0, 0) ? Value(dt.date()) : Value(dt);
        }
        return v;
    }
};

/// One field of a dataset's current record.
class Field {
public:
    Field(Dataset* ds, int index) : ds_(ds), index_(index) {}
    QString fieldName() const;
    FieldType dataType() const;
    int index() const { return index_; }
    FieldDef& def() const;

    Value value() const;
    Value oldValue() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toString(); }
    double asFloat() const { return value().toDouble(); }
    std::int64_t asInteger() const { return value().toInt(); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    QDate asDate() const { return value().toDate(); }
    QByteArray asBlob() const { return value().toBlob(); }
    bool asBoolean() const { return value().toBool(); }

    void setValue(const Value& v) const;
    void clear() const { setValue(Value()); }

private:
    Dataset* ds_;
    int index_;
};

class Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
    enum class Event { Opened, Closed, Scrolled, StateChanged, FieldChanged, DataChanged };
    using Hook = std::function<void(Dataset&)>;
    using Observer = std::function<void(Event, int field)>;

    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    QString name;

    // --- structure ---
    /// Declares a field of an in-memory dataset (before createDataset or open).
    void addField(const QString& name, FieldType type);
    int fieldCount() const { return static_cast<int>(defs_.size()); }
    FieldDef& fieldDef(int i) { return defs_[static_cast<std::size_t>(i)]; }
    const FieldDef& fieldDef(int i) const { return defs_[static_cast<std::size_t>(i)]; }
    /// Index of the field (any letter case), -1 when there is none.
    int fieldIndex(const QString& name) const;
    /// The field of that name; throws "Field 'X' not found" when there is none.
    Field fieldByName(const QString& name);
    Field field(int i) { return Field(this, i); }
    Field operator[](const QString& name) { return fieldByName(name); }

    // --- life ---
    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    /// Opens an in-memory dataset, empty, with the declared fields.
    void createDataset();
    /// Removes every row of an in-memory dataset.
    void emptyDataset();

    // --- navigation ---
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return rows_.empty(); }
    /// Rows visible (deleted rows awaiting apply are not).
    virtual int recordCount();
    /// Index of the current row (0-based), -1 when empty.
    int recNo() const { return cur_; }
    void moveTo(int row);
    /// Moves to the first row whose field equals the value; false (and no move) when none.
    bool locate(const QString& field, const Value& value);
    /// Keeps observers and scroll hooks quiet until enableControls.
    void disableControls() { ++quiet_; }
    void enableControls();
    /// Whether observers are kept quiet (between disableControls and enableControls).
    bool controlsDisabled() const { return quiet_ > 0; }

    // --- editing ---
    State state() const { return state_; }
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    /// Whether the edit buffer differs from the record it came from.
    bool modified() const { return modified_; }
    UpdateStatus updateStatus() const;

    /// The value of a field of the current record (the edit buffer while editing), valid until the dataset
    /// changes or a thousand more cells have been read (rows read from the database are kept compact and a cell
    /// is made when read).
    const Value& value(int field) const;
    Value oldValue(int field) const;
    void setValue(int field, const Value& v);
    /// Value at any row without moving the cursor (null out of range), valid as value's.
    const Value& valueAt(int row, int field) const;

    // --- cached updates ---
    bool cachedUpdates() const { return cached_; }
    void setCachedUpdates(bool on);
    UpdateSQL* updateObject() const { return update_; }
    void setUpdateObject(UpdateSQL* u) { update_ = u; }
    bool updatesPending() const;
    /// Writes pending changes through the update object (inside the caller's transaction); on failure the
    /// changes stay pending and the error passes on. A row written is read back by the update object's fetch
    /// statement, so that after commitUpdates its values are the ones stored.
    void applyUpdates();
    /// Forgets the pending changes after a successful apply and commit.
    void commitUpdates();
    /// Reverts every pending change.
    void cancelUpdates();

    // --- the current row against the database (through the update object's fetch statement) ---
    /// Throws RecordChanged when the current row is no longer, in the database, the row that was read (run it
    /// inside the write transaction that relies on it).
    void checkRecord();
    /// Reads the current row again: its pending change is dropped, the columns of the fetch statement take the
    /// stored values, and the edit state it had comes back. A row the database no longer has leaves the dataset;
    /// then the result is false. afterRefresh runs in both cases.
    bool refreshRecord();
    /// The values of the current record (the edit buffer while editing).
    std::vector<Value> recordValues() const;
    /// Puts the current record back to values taken by recordValues (in edit state when they differ).
    void restoreRecord(const std::vector<Value>& values);

    // --- hooks (throw core::Abort to stop the operation) ---
    Hook beforeOpen, afterOpen, beforeClose, afterClose, beforeEdit, afterEdit, beforeInsert, afterInsert,
        onNewRecord, beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll,
        afterRefresh;

    int addObserver(Observer o);
    void removeObserver(int id);
    /// Expires when the dataset is destroyed, so that an observer that may outlive it knows not to unregister.
    std::weak_ptr<const void> lifeToken() const { return alive_; }

    /// The database this dataset works on (nullptr for in-memory).
    Database* database() const { return database_; }
    void detachDatabase();

protected:
    struct Row {
        /// The row's values; empty while they are in the store (see stored).
        std::vector<Value> values;
        std::vector<Value> original;
        UpdateStatus status = UpdateStatus::Unmodified;
        int position = 0;  // where a deleted row stood
        /// The row as the database stored it, read back by the apply that wrote it; taken at commitUpdates.
        std::vector<std::pair<int, Value>> stored;
        /// The row of the column store that holds its values, -1 when values holds them.
        int packed = -1;
        /// The row of the column store it was read into (-1: none), where its values go back once written.
        int home = -1;
    };
    /// Fills the field definitions and rows; the base opens an in-memory dataset.
    virtual void doOpen();
    virtual void doClose() {}
    /// Fetches one more row from the source; false when there is none.
    virtual bool fetchRow() { return false; }
    /// Writes one change at once (datasets without cached updates).
    virtual void writeRow(UpdateStatus kind, const Row& row);
    void setDatabase(Database* db);
    void defineFields(std::vector<FieldDef> defs);
    void appendFetched(std::vector<Value> values);
    /// Appends a row read from the database kept compact: the writer takes its cells, endStoredRow adds it.
    ColumnStore::RowWriter beginStoredRow() { return store_.beginRow(fieldCount()); }
    void endStoredRow();
    /// Once every row is read: gives back the room the store grew ahead.
    void storeComplete() { store_.squeeze(); }
    void fetchAll();
    void discardFetchedBefore();  // one-way reading: keep only the current row
    void notify(Event e, int field = -1);
    void scrolled();

    std::vector<FieldDef> defs_;
    std::vector<Row> rows_;
    std::vector<Row> deleted_;
    bool oneWay_ = false;
    /// Set while fields of the current row have no value yet: fillDeferred makes them when field f is read (and
    /// clears the flag once it has).
    mutable bool deferred_ = false;
    virtual void fillDeferred(int f) const { (void)f; }

private:
    /// A cell of a row, valid as value's.
    const Value& cellOf(const Row& r, int f) const;
    /// Every value of a row.
    std::vector<Value> valuesOf(const Row& r) const;
    /// Takes a row's values out of the store, before they change.
    void unpack(Row& r) const;
    /// Puts the values of a row read from the database back into the store once nothing of it is pending, when
    /// the store holds them as they stand.
    void repack(Row& r);
    /// The values of the row being edited as edit read them (read again when there are none).
    std::vector<Value> takeAsEdited(const Row& r);
    /// The current row was written with the edit buffer's values; `before` are the values it had.
    void keepWritten(Row& r, const std::vector<Value>& before);
    /// A row just written at once: the columns of the update object's fetch statement take the values stored,
    /// read back by the row's key as written.
    void readBack(std::vector<Value>& values);
    void checkBrowse(const char* op);
    void setState(State s);
    void beginEditing(State s);
    void beginInsert(int at);
    /// The values the current row was read with.
    std::vector<Value> asRead() const;

    State state_ = State::Inactive;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool allFetched_ = true;
    std::vector<Value> buffer_;
    /// The values of the row being edited as edit read them from the store (they stand for it until the edit
    /// ends: nothing else changes a row while it is edited).
    std::vector<Value> asEdited_;
    bool modified_ = false;
    int insertAt_ = -1;
    bool cached_ = false;
    UpdateSQL* update_ = nullptr;
    Database* database_ = nullptr;
    int quiet_ = 0;
    int nextObserver_ = 1;
    std::map<int, Observer> observers_;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
    mutable std::map<QString, int> indexCache_;
    ColumnStore store_;
    /// The cells last made from the store, handed out by reference in turn.
    static constexpr std::size_t kCellsMade = 1024;
    mutable std::vector<Value> cellsMade_;
    mutable std::size_t nextCell_ = 0;
};

} // namespace db
