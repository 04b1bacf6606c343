/*
 * Holds a list of rows with a cursor and an edit buffer. Opening reads the first row, and moving
 * forward pulls in more through fetchRow. edit or insert fills buffer_, setValue changes it, and
 * post turns it into a row, written at once or, with cached updates, only marked until
 * applyUpdates writes it and commitUpdates or cancelUpdates settles it. A row's cells live either
 * in store_ (packed is its number there) or in its own values (packed is -1); unpack and repack
 * move it between the two.
 */
#include "platform/db/dataset.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/update_sql.h"

#include <algorithm>
#include <cstring>

namespace db {

// ---------------------------------------------------------------- Field

QString Field::fieldName() const { return ds_->fieldDef(index_).name; }
FieldType Field::dataType() const { return ds_->fieldDef(index_).type; }
FieldDef& Field::def() const { return ds_->fieldDef(index_); }
Value Field::value() const { return ds_->value(index_); }
Value Field::oldValue() const { return ds_->oldValue(index_); }
void Field::setValue(const Value& v) const { ds_->setValue(index_, v); }

// ---------------------------------------------------------------- Dataset

Dataset::Dataset() = default;

Dataset::~Dataset() {
    if (database_) database_->unregisterDataset(this);
}

void Dataset::setDatabase(Database* db) {
    if (database_) database_->unregisterDataset(this);
    database_ = db;
    if (database_) database_->registerDataset(this);
}

void Dataset::detachDatabase() {
    close();
    database_ = nullptr;
}

void Dataset::addField(const QString& fieldName, FieldType type) {
    if (active()) throw DatabaseError(QStringLiteral("Cannot add a field to an open dataset"));
    FieldDef d;
    d.name = fieldName;
    d.type = type;
    defs_.push_back(d);
    // Misses are cached as well, so an earlier failed lookup of this name would go on hiding the
    // new field.
    indexCache_.clear();
}

void Dataset::defineFields(std::vector<FieldDef> defs) {
    // Keep captions, formats and visibility the screen gave to fields of the same name.
    for (auto& d : defs) {
        for (const auto& old : defs_) {
            if (old.name.compare(d.name, Qt::CaseInsensitive) == 0) {
                d.displayLabel = old.displayLabel;
                d.displayFormat = old.displayFormat;
                d.visible = old.visible;
                d.required = old.required;
                // A column that arrives without a type takes the one it had before; a type that is
                // known wins over the old one.
                if (d.type == FieldType::Unknown) {
                    d.type = old.type;
                    d.typeOfValues = old.typeOfValues;
                }
            }
        }
    }
    defs_ = std::move(defs);
    indexCache_.clear();
}

int Dataset::fieldIndex(const QString& fieldName) const {
    QString key = fieldName.toUpper();
    auto it = indexCache_.find(key);
    if (it != indexCache_.end()) return it->second;
    // With repeated names the first field wins. A miss is kept as -1, which spares later lookups
    // of the same name the scan.
    int found = -1;
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.toUpper() == key) {
            found = static_cast<int>(i);
            break;
        }
    indexCache_[key] = found;
    return found;
}

Field Dataset::fieldByName(const QString& fieldName) {
    int i = fieldIndex(fieldName);
    if (i < 0) throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name, fieldName));
    return Field(this, i);
}

void Dataset::open() {
    if (active()) return;
    if (beforeOpen) beforeOpen(*this);
    // Packed rows are just numbers into store_, so the rows and the store are emptied together.
    rows_.clear();
    deleted_.clear();
    store_.clear();
    doOpen();
    allFetched_ = false;
    state_ = State::Browse;
    bof_ = true;
    // doOpen may have added rows already; the first one is fetched here only when it has not. If
    // that fails too, the dataset is open but empty, with both bof_ and eof_ set.
    if (rows_.empty()) fetchRow() ? void() : void(allFetched_ = true);
    cur_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    if (afterOpen) afterOpen(*this);
    notify(Event::Opened);
    scrolled();
}

void Dataset::close() {
    if (!active()) return;
    if (beforeClose) beforeClose(*this);
    doClose();
    rows_.clear();
    deleted_.clear();
    store_.clear();
    buffer_.clear();
    state_ = State::Inactive;
    cur_ = -1;
    eof_ = bof_ = true;
    if (afterClose) afterClose(*this);
    notify(Event::Closed);
}

void Dataset::doOpen() {
    // In-memory: rows are those appended; nothing to read.
}

void Dataset::createDataset() {
    close();
    open();
}

void Dataset::emptyDataset() {
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    rows_.clear();
    deleted_.clear();
    store_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    notify(Event::DataChanged);
}

void Dataset::appendFetched(std::vector<Value> values) {
    Row r;
    r.values = std::move(values);
    rows_.push_back(std::move(r));
}

void Dataset::endStoredRow() {
    Row r;
    // home keeps the row's place in the store even after packed turns to -1, so that repack can
    // bring the row back there.
    r.packed = r.home = store_.endRow();
    rows_.push_back(std::move(r));
}

// A packed cell has no Value to refer to, so one is made in a ring of kCellsMade slots. The
// reference holds only until that many more packed cells have been read: in a ring of 4, the fifth
// read would overwrite the first. Copy the value to keep it longer.
const Value& Dataset::cellOf(const Row& r, int f) const {
    if (r.packed < 0) return r.values[static_cast<std::size_t>(f)];
    if (cellsMade_.empty()) cellsMade_.resize(kCellsMade);
    Value& made = cellsMade_[nextCell_];
    nextCell_ = (nextCell_ + 1) % kCellsMade;
    made = store_.cell(r.packed, f);
    return made;
}

std::vector<Value> Dataset::valuesOf(const Row& r) const {
    if (r.packed < 0) return r.values;
    std::vector<Value> values;
    values.reserve(defs_.size());
    for (int f = 0; f < fieldCount(); ++f) values.push_back(store_.cell(r.packed, f));
    return values;
}

void Dataset::unpack(Row& r) const {
    if (r.packed < 0) return;
    // The values must be taken before packed changes, because valuesOf looks at packed to choose
    // where to read.
    r.values = valuesOf(r);
    r.packed = -1;
}

namespace {
// The same value, of the same type (a real to the bit): what a cell of the store must hold to stand for it.
bool mesmoValor(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case FieldType::Unknown: return true;
    case FieldType::Integer: return a.toInt() == b.toInt();
    case FieldType::Float: {
        // Compared by bits, since == calls 0.0 and -0.0 equal and a NaN different from itself.
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case FieldType::Date: return a.toDate() == b.toDate();
    case FieldType::Text: return a.toString() == b.toString();
    // Qt counts the same moment in UTC and in local time as equal, so the time spec has to match
    // too.
    case FieldType::DateTime: return a == b && a.toDateTime().timeSpec() == b.toDateTime().timeSpec();
    default: return a == b;
    }
}
} // namespace

// Hands over the snapshot made by edit, which spares decoding a packed row again. It serves once:
// if the write that follows throws, the next post finds it empty and reads the still unchanged row
// instead.
std::vector<Value> Dataset::takeAsEdited(const Row& r) {
    std::vector<Value> values = r.packed >= 0 && asEdited_.size() == defs_.size() ? std::move(asEdited_) : valuesOf(r);
    asEdited_.clear();
    return values;
}

void Dataset::keepWritten(Row& r, const std::vector<Value>& before) {
    if (r.packed >= 0) {
        // Only the cells that changed go to the store.
        for (int f = 0; f < fieldCount(); ++f) {
            const auto i = static_cast<std::size_t>(f);
            // With one changed field out of five, only that cell is set and the row stays packed.
            // When a column refuses the value, the row leaves the store and takes the whole
            // buffer, so cells already set before the refusal no longer count.
            if (!mesmoValor(before[i], buffer_[i]) && !store_.set(r.packed, f, buffer_[i])) {
                r.packed = -1;
                break;
            }
        }
        if (r.packed >= 0) return;
    }
    r.values = buffer_;
    repack(r);
}

void Dataset::repack(Row& r) {
    // A row with a pending change stays out, because the store has room for one version of it
    // only; a negative home means it has no place there.
    if (r.packed >= 0 || r.home < 0 || r.status != UpdateStatus::Unmodified || !r.original.empty() || !r.stored.empty())
        return;
    for (int f = 0; f < fieldCount(); ++f) {
        const Value& v = r.values[static_cast<std::size_t>(f)];
        // Giving up halfway may leave some new cells in the store, but the row's readers use
        // values as long as packed is negative.
        if (!mesmoValor(store_.cell(r.home, f), v) && !store_.set(r.home, f, v)) return;
    }
    r.packed = r.home;
    r.values = {};
}

void Dataset::fetchAll() {
    // A one-way dataset drops the rows it has passed, so nothing is read ahead and recordCount
    // there counts just the rows in memory.
    if (oneWay_) return;
    while (!allFetched_) {
        if (!fetchRow()) allFetched_ = true;
    }
}

void Dataset::discardFetchedBefore() {
    if (cur_ > 0) {
        // The current row becomes row 0: after a step from row 0 to row 1, the old row 0 goes and
        // cur_ returns to 0.
        rows_.erase(rows_.begin(), rows_.begin() + cur_);
        cur_ = 0;
    }
}

int Dataset::recordCount() {
    if (!active()) return 0;
    fetchAll();
    return static_cast<int>(rows_.size());
}

void Dataset::checkBrowse(const char*) {
    // Leaving a record under edit posts it first, so a mere move can write to the database, and
    // can throw with the cursor still where it was.
    if (state_ == State::Edit || state_ == State::Insert) post();
    if (!active()) throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name));
}

void Dataset::scrolled() {
    if (quiet_) return;
    if (afterScroll) afterScroll(*this);
    notify(Event::Scrolled);
}

void Dataset::first() {
    checkBrowse("first");
    if (oneWay_ && cur_ > 0) throw DatabaseError(QStringLiteral("Operation not applicable on a one-way dataset"));
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    scrolled();
}

// At the end the cursor stays on the last row and only eof_ tells. From the first of 3 rows, the
// third call leaves cur_ at 2, sets eof_ and raises no scroll event.
void Dataset::next() {
    checkBrowse("next");
    bof_ = false;
    if (cur_ + 1 < static_cast<int>(rows_.size())) {
        ++cur_;
    } else if (!allFetched_ && fetchRow()) {
        ++cur_;
        if (oneWay_) discardFetchedBefore();
    } else {
        allFetched_ = true;
        eof_ = true;
        return;
    }
    eof_ = false;
    scrolled();
}

void Dataset::prior() {
    checkBrowse("prior");
    if (oneWay_) throw DatabaseError(QStringLiteral("Operation not applicable on a one-way dataset"));
    eof_ = false;
    if (cur_ > 0) {
        --cur_;
        bof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

void Dataset::last() {
    checkBrowse("last");
    fetchAll();
    cur_ = static_cast<int>(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
    scrolled();
}

// Fetches just far enough to reach the row. A number out of range is no error: the cursor stays,
// though an open edit has been posted and the remaining rows may have been read.
void Dataset::moveTo(int row) {
    checkBrowse("moveTo");
    while (row >= static_cast<int>(rows_.size()) && !allFetched_)
        if (!fetchRow()) allFetched_ = true;
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    cur_ = row;
    eof_ = bof_ = false;
    scrolled();
}

bool Dataset::locate(const QString& fieldName, const Value& v) {
    // The name is resolved first, so an unknown field throws before an open edit is posted. The
    // search then runs from the first row, not from the cursor, which moves only on a match.
    int f = fieldByName(fieldName).index();
    checkBrowse("locate");
    fetchAll();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (cellOf(rows_[i], f) == v) {
            moveTo(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void Dataset::enableControls() {
    // quiet_ is a count, so nested blocks work: only the last call to enable raises a single
    // DataChanged, and a surplus call does nothing.
    if (quiet_ > 0 && --quiet_ == 0) notify(Event::DataChanged);
}

void Dataset::setState(State s) {
    state_ = s;
    notify(Event::StateChanged);
}

void Dataset::beginEditing(State s) {
    modified_ = false;
    setState(s);
}

void Dataset::edit() {
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (!active()) throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name));
    if (rows_.empty()) {
        append();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    // Read after beforeEdit, so whatever that handler does to the row is included. asEdited_ keeps
    // the same values untouched, for post to see which cells changed.
    buffer_ = valuesOf(rows_[static_cast<std::size_t>(cur_)]);
    asEdited_ = buffer_;
    beginEditing(State::Edit);
    if (afterEdit) afterEdit(*this);
}

void Dataset::insert() {
    checkBrowse("insert");
    beginInsert(std::max(cur_, 0));
}

void Dataset::append() {
    checkBrowse("append");
    fetchAll();
    beginInsert(static_cast<int>(rows_.size()));
}

void Dataset::beginInsert(int at) {
    if (beforeInsert) beforeInsert(*this);
    buffer_.assign(defs_.size(), Value());
    // Only the place is noted. rows_ and the cursor stay as they are until post, so cancel has
    // nothing to undo but the buffer.
    insertAt_ = at;
    beginEditing(State::Insert);
    // Defaults are set here and not earlier, because setValue refuses to work before the state is
    // Insert.
    if (onNewRecord) onNewRecord(*this);
    if (afterInsert) afterInsert(*this);
}

void Dataset::post() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    if (beforePost) beforePost(*this);
    // Checked after beforePost, which may still fill in fields. An exception here or from the
    // write leaves the dataset in its editing state, so the user can correct the record and post
    // again.
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        if (defs_[i].required && buffer_[i].isNull())
            throw DatabaseError(QStringLiteral("Field '%1' must have a value").arg(defs_[i].name));
    }
    if (state_ == State::Edit) {
        Row& r = rows_[static_cast<std::size_t>(cur_)];
        if (cached_) {
            if (r.packed >= 0) {
                r.values = takeAsEdited(r);
                r.packed = -1;
            }
            // Only the first cached edit saves the original. A value changed from A to B and then
            // to C keeps A as original and C as current; an inserted row gets no original.
            if (r.status == UpdateStatus::Unmodified) {
                r.original = r.values;
                r.status = UpdateStatus::Modified;
            }
            r.values = buffer_;
        } else {
            // The change is built apart from the row, so a write that throws leaves the row as it
            // was.
            Row change;
            change.original = takeAsEdited(r);
            change.values = buffer_;
            writeRow(UpdateStatus::Modified, change);
            readBack(buffer_);
            keepWritten(r, change.original);
        }
    } else {
        Row r;
        r.values = buffer_;
        if (cached_) {
            r.status = UpdateStatus::Inserted;
        } else {
            writeRow(UpdateStatus::Inserted, r);
            readBack(r.values);
        }
        // The place was chosen when the insert began, and the number of rows may have changed
        // since.
        int at = std::clamp(insertAt_, 0, static_cast<int>(rows_.size()));
        rows_.insert(rows_.begin() + at, std::move(r));
        cur_ = at;
        eof_ = bof_ = false;
    }
    buffer_.clear();
    modified_ = false;
    setState(State::Browse);
    if (afterPost) afterPost(*this);
    notify(Event::DataChanged);
}

void Dataset::cancel() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    if (beforeCancel) beforeCancel(*this);
    buffer_.clear();
    asEdited_.clear();
    modified_ = false;
    setState(State::Browse);
    if (afterCancel) afterCancel(*this);
    notify(Event::DataChanged);
}

void Dataset::remove() {
    // A record being inserted is not in rows_ yet, so dropping the buffer is all there is to
    // delete.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit) cancel();
    if (!active() || rows_.empty())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name));
    if (beforeDelete) beforeDelete(*this);
    // Works on an unpacked copy: the row stays in the list if the write throws, and a deleted row
    // no longer depends on the store.
    Row r = rows_[static_cast<std::size_t>(cur_)];
    unpack(r);
    if (cached_) {
        // A row still marked Inserted goes without a trace, while others wait in deleted_. One
        // modified before keeps its earlier original, so the delete is applied with the values as
        // read.
        if (r.status != UpdateStatus::Inserted) {
            if (r.status == UpdateStatus::Unmodified) r.original = r.values;
            r.status = UpdateStatus::Deleted;
            r.position = cur_;
            deleted_.push_back(std::move(r));
        }
    } else {
        writeRow(UpdateStatus::Deleted, r);
    }
    rows_.erase(rows_.begin() + cur_);
    // The following row slides under the cursor. Deleting the last of 3 rows moves cur_ from 2 to
    // 1, and deleting the only row makes it -1.
    if (cur_ >= static_cast<int>(rows_.size())) cur_ = static_cast<int>(rows_.size()) - 1;
    eof_ = rows_.empty();
    if (afterDelete) afterDelete(*this);
    notify(Event::DataChanged);
    scrolled();
}

Dataset::UpdateStatus Dataset::updateStatus() const {
    if (cur_ < 0) return UpdateStatus::Unmodified;
    return rows_[static_cast<std::size_t>(cur_)].status;
}

namespace {
const Value kNulo;
}

// During an edit the buffer is read, so changes not yet posted are visible. A bad field index
// throws, but having no current row just gives the shared null.
const Value& Dataset::value(int f) const {
    if (f < 0 || f >= fieldCount()) throw DatabaseError(QStringLiteral("Field index out of range"));
    if (deferred_) fillDeferred(f);
    if (state_ == State::Edit || state_ == State::Insert) return buffer_[static_cast<std::size_t>(f)];
    if (cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) return kNulo;
    return cellOf(rows_[static_cast<std::size_t>(cur_)], f);
}

const Value& Dataset::valueAt(int row, int f) const {
    // The current row goes through value so that its unposted changes show; on other rows a bad
    // row or field index gives null.
    if (row == cur_) return value(f);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || f < 0 || f >= fieldCount()) return kNulo;
    return cellOf(rows_[static_cast<std::size_t>(row)], f);
}

Value Dataset::oldValue(int f) const {
    if (state_ == State::Insert || cur_ < 0) return Value();
    const Row& r = rows_[static_cast<std::size_t>(cur_)];
    // original is filled only by a posted cached change. Until then the row itself still has the
    // old value, as the new one sits in buffer_.
    return r.original.empty() ? cellOf(r, f) : r.original[static_cast<std::size_t>(f)];
}

void Dataset::setValue(int f, const Value& v) {
    if (state_ != State::Edit && state_ != State::Insert)
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name));
    if (f < 0 || f >= fieldCount()) throw DatabaseError(QStringLiteral("Field index out of range"));
    FieldDef& d = defs_[static_cast<std::size_t>(f)];
    Value stored = v.convertedTo(d.type);
    if (d.typeOfValues && d.type == FieldType::Integer && !stored.isNull()) {
        // An expression's column typed integer by the values read so far: a decimal amount keeps its decimals.
        const Value decimal = v.convertedTo(FieldType::Float);
        // 12 equals its whole-number form and leaves the field Integer, while 12.5 differs from it
        // and turns the field to Float for every row.
        if (decimal.toDouble() != stored.toDouble()) {
            d.type = FieldType::Float;
            stored = decimal;
        }
    }
    buffer_[static_cast<std::size_t>(f)] = std::move(stored);
    modified_ = true;
    notify(Event::FieldChanged, f);
}

void Dataset::setCachedUpdates(bool on) {
    if (on == cached_) return;
    if (!on && updatesPending()) throw DatabaseError(QStringLiteral("%1: Cached updates are pending").arg(name));
    cached_ = on;
}

bool Dataset::updatesPending() const {
    if (!deleted_.empty()) return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.status != UpdateStatus::Unmodified; });
}

void Dataset::writeRow(UpdateStatus kind, const Row& row) {
    if (update_) {
        // Without an original, the current values also stand in as the old ones. With no update_,
        // a dataset tied to a database refuses the write, and one purely in memory has nothing to
        // write.
        update_->apply(kind, *this, row.values, row.original.empty() ? row.values : row.original);
        return;
    }
    if (database_) throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name));
}

void Dataset::readBack(std::vector<Value>& values) {
    if (!update_) return;
    // Replaces just the fields that the re-read returns; if it returns nothing, the values stay as
    // they were written.
    if (auto now = update_->fetchRow(*this, values))
        for (const auto& [f, v] : *now) values[static_cast<std::size_t>(f)] = v;
}

// Writes without settling: statuses, originals and deleted_ stay as they are, so after a rollback
// the same changes can be applied again or cancelled. Deletes go first, which lets a new row reuse
// the key of a deleted one. What is read back waits in stored until commitUpdates.
void Dataset::applyUpdates() {
    if (state_ == State::Edit || state_ == State::Insert) post();
    for (const Row& r : deleted_) writeRow(UpdateStatus::Deleted, r);
    for (Row& r : rows_) {
        if (r.status == UpdateStatus::Unmodified) continue;
        writeRow(r.status, r);
        r.stored.clear();
        // Read back by its key as now written.
        if (update_)
            if (auto now = update_->fetchRow(*this, r.values)) r.stored = std::move(*now);
    }
}

void Dataset::commitUpdates() {
    deleted_.clear();
    for (Row& r : rows_) {
        // A packed row has no values of its own to write into, so it must be unpacked before the
        // fields read back are laid over it.
        if (!r.stored.empty()) unpack(r);
        for (const auto& [f, v] : r.stored) r.values[static_cast<std::size_t>(f)] = v;
        // stored, original and status are all reset before repack, which turns away a row that
        // still has a pending change.
        r.stored.clear();
        r.status = UpdateStatus::Unmodified;
        r.original.clear();
        repack(r);
    }
}

void Dataset::cancelUpdates() {
    cancel();
    std::vector<Row> kept;
    for (Row& r : rows_) {
        r.stored.clear();
        if (r.status == UpdateStatus::Inserted) continue;
        if (r.status == UpdateStatus::Modified) r.values = r.original;
        r.status = UpdateStatus::Unmodified;
        r.original.clear();
        kept.push_back(std::move(r));
    }
    std::sort(deleted_.begin(), deleted_.end(), [](const Row& a, const Row& b) { return a.position < b.position; });
    for (Row& r : deleted_) {
        r.values = r.original;
        r.original.clear();
        r.status = UpdateStatus::Unmodified;
        // Inserted rows are gone by now, so the noted position may lie past the end: 5 with 3 rows
        // kept becomes 3.
        int at = std::clamp(r.position, 0, static_cast<int>(kept.size()));
        kept.insert(kept.begin() + at, std::move(r));
    }
    deleted_.clear();
    rows_ = std::move(kept);
    for (Row& r : rows_) repack(r);
    if (cur_ >= static_cast<int>(rows_.size())) cur_ = static_cast<int>(rows_.size()) - 1;
    if (cur_ < 0 && !rows_.empty()) cur_ = 0;
    eof_ = rows_.empty();
    notify(Event::DataChanged);
}

// The current row without its cached changes, as needed to find it in the database. cur_ must be
// on a row; the callers check that.
std::vector<Value> Dataset::asRead() const {
    const Row& r = rows_[static_cast<std::size_t>(cur_)];
    return r.original.empty() ? valuesOf(r) : r.original;
}

void Dataset::checkRecord() {
    if (!update_ || state_ == State::Insert || cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) return;
    if (rows_[static_cast<std::size_t>(cur_)].status == UpdateStatus::Inserted) return;
    // Even in the middle of an edit, the values as read are compared and not the buffer.
    update_->checkRow(*this, asRead());
}

// Drops this record's unposted and cached changes and takes the database's current values. False
// means only that the row no longer exists there; when there is nothing to refresh, the result is
// true.
bool Dataset::refreshRecord() {
    if (!update_ || !active() || state_ == State::Insert || cur_ < 0 || cur_ >= static_cast<int>(rows_.size()))
        return true;
    const bool editing = state_ == State::Edit;
    cancel();
    Row& r = rows_[static_cast<std::size_t>(cur_)];
    if (r.status == UpdateStatus::Inserted) return true;
    const auto now = update_->fetchRow(*this, asRead());
    if (!now) {
        // After the erase r no longer refers to this record, so nothing below in this branch may
        // use it.
        rows_.erase(rows_.begin() + cur_);
        if (cur_ >= static_cast<int>(rows_.size())) cur_ = static_cast<int>(rows_.size()) - 1;
        eof_ = rows_.empty();
        notify(Event::DataChanged);
        scrolled();
        if (afterRefresh) afterRefresh(*this);
        return false;
    }
    unpack(r);
    // Fields that the re-read does not return would otherwise keep the cached change that is being
    // dropped.
    if (r.status == UpdateStatus::Modified) r.values = r.original;
    for (const auto& [f, v] : *now) r.values[static_cast<std::size_t>(f)] = v;
    r.stored.clear();
    r.original.clear();
    r.status = UpdateStatus::Unmodified;
    repack(r);
    notify(Event::DataChanged);
    // Editing resumes only once the row is final, because edit takes its buffer and snapshot from
    // it.
    if (editing) edit();
    if (afterRefresh) afterRefresh(*this);
    return true;
}

std::vector<Value> Dataset::recordValues() const {
    if (state_ == State::Edit || state_ == State::Insert) return buffer_;
    if (cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) return {};
    return valuesOf(rows_[static_cast<std::size_t>(cur_)]);
}

void Dataset::restoreRecord(const std::vector<Value>& values) {
    if (values.size() != defs_.size()) return;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Value& atual = value(static_cast<int>(i));
        // Fields equal in null state, value and type are skipped, so restoring an identical record
        // never starts an edit. The first difference starts one, and it is left open for the
        // caller to post or cancel.
        if (atual.isNull() == values[i].isNull() && (atual.isNull() || atual == values[i]) &&
            atual.type() == values[i].type())
            continue;
        if (state_ != State::Edit && state_ != State::Insert) edit();
        setValue(static_cast<int>(i), values[i]);
    }
}

int Dataset::addObserver(Observer o) {
    int id = nextObserver_++;
    observers_[id] = std::move(o);
    return id;
}

void Dataset::removeObserver(int id) { observers_.erase(id); }

void Dataset::notify(Event e, int f) {
    // Only these two events are held back while quiet_ is set; others, such as StateChanged, still
    // go out.
    if (quiet_ && (e == Event::Scrolled || e == Event::DataChanged)) return;
    // A copy is walked so that observers may add or remove observers while being called; one
    // removed midway still gets this event.
    auto copy = observers_;
    for (auto& [id, o] : copy) o(e, f);
}

} // namespace db
