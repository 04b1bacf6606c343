/*
 * Stores a table column by column, each column packing its cells in a form chosen by its first
 * non-null value. A row is filled between beginRow and endRow through a RowWriter, and endRow puts
 * nulls in the columns left out, so that all columns have the same length between rows. Numbers
 * share one decimal scale per column and texts share a dictionary. When an appended value does not
 * fit, the column rewrites its earlier cells in a more general form: raw numbers, one block of
 * text, or plain Values. Replacing a cell with set does not convert a filled column this way and
 * returns false instead.
 */
#include "platform/db/column_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db {

namespace {

// Ranges are signed, so 127 takes one byte and 200 takes two.
int widthFor(std::int64_t v) {
    if (v >= INT8_MIN && v <= INT8_MAX) return 1;
    if (v >= INT16_MIN && v <= INT16_MAX) return 2;
    if (v >= INT32_MIN && v <= INT32_MAX) return 4;
    return 8;
}

// The cast drops high bits, so callers must have made the width large enough first. memcpy is used
// because the byte buffer promises no alignment.
void write(unsigned char* p, int width, std::int64_t v) {
    switch (width) {
    case 1: { const auto x = static_cast<std::int8_t>(v); std::memcpy(p, &x, 1); break; }
    case 2: { const auto x = static_cast<std::int16_t>(v); std::memcpy(p, &x, 2); break; }
    case 4: { const auto x = static_cast<std::int32_t>(v); std::memcpy(p, &x, 4); break; }
    default: std::memcpy(p, &v, 8);
    }
}

std::int64_t read(const unsigned char* p, int width) {
    switch (width) {
    case 1: { std::int8_t x; std::memcpy(&x, p, 1); return x; }
    case 2: { std::int16_t x; std::memcpy(&x, p, 2); return x; }
    case 4: { std::int32_t x; std::memcpy(&x, p, 4); return x; }
    default: { std::int64_t x; std::memcpy(&x, p, 8); return x; }
    }
}

// Numbers are kept scaled by up to a millionth; past that (or past what a real holds exactly) they are kept as is.
constexpr int kMaxDecimals = 6;
constexpr double kTens[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
constexpr std::int64_t kWholeTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr std::uint64_t kExact = std::uint64_t(1) << 53;  // whole numbers a real holds exactly

// A column keeps its distinct texts once while it has no more of them than this; past it, every text in turn.
constexpr std::size_t kDictionaryLimit = 4096;

// Negating in unsigned arithmetic also works for INT64_MIN, whose positive value has no signed
// form.
std::uint64_t magnitude(std::int64_t n) { return n < 0 ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n); }

std::int64_t bitsOf(double v) {
    std::int64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

double realOf(std::int64_t b) {
    double v;
    std::memcpy(&v, &b, 8);
    return v;
}

/// The whole number that over ten to `decimals` gives back exactly v (the same bits), if there is one.
bool scaled(double v, int decimals, std::int64_t& n) {
    if (!std::isfinite(v)) return false;
    const double s = v * kTens[decimals];
    // The negated test also turns away NaN, and the limit keeps n exact when it is turned back
    // into a double.
    if (!(std::fabs(s) < double(kExact))) return false;
    // Rounding absorbs binary noise: 0.29 * 100 gives 28.999999999999996, which becomes 29, and 29
    // / 100 is again the double 0.29.
    n = std::llround(s);
    const double back = double(n) / kTens[decimals];
    // Bits are compared instead of using ==, because negative zero equals zero but would lose its
    // sign when read back from 0.
    return std::memcmp(&back, &v, sizeof v) == 0;
}

} // namespace

// ---------------------------------------------------------------- PackedIntegers

std::int64_t PackedIntegers::at(std::size_t i) const { return read(bytes_.data() + i * std::size_t(width_), width_); }

void PackedIntegers::push(std::int64_t v) {
    const int w = widthFor(v);
    // All cells share one width. Pushing 300 onto ten one-byte cells first rewrites them as 20
    // bytes, then appends two more.
    if (w > width_) widen(w);
    bytes_.resize(bytes_.size() + std::size_t(width_));
    write(bytes_.data() + size_ * std::size_t(width_), width_, v);
    ++size_;
}

// The index must be below size_; it is not checked here. A smaller value does not narrow the
// column again.
void PackedIntegers::set(std::size_t i, std::int64_t v) {
    const int w = widthFor(v);
    if (w > width_) widen(w);
    write(bytes_.data() + i * std::size_t(width_), width_, v);
}

void PackedIntegers::widen(int width) {
    std::vector<unsigned char> wider(size_ * std::size_t(width));
    // at reads with the old width_, so the width and the buffer change only after the copy.
    for (std::size_t i = 0; i < size_; ++i) write(wider.data() + i * std::size_t(width), width, at(i));
    bytes_.swap(wider);
    width_ = width;
}

void PackedIntegers::clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    width_ = 1;
    size_ = 0;
}

// ---------------------------------------------------------------- Column

void ColumnStore::Column::become(Kind kind) {
    kind_ = kind;
    // The rows so far are all nulls; placeholder zeros keep nums_ aligned with nulls_ by row.
    for (std::size_t i = 0; i < size(); ++i) nums_.push(0);
    if (kind == Kind::Number) reals_.assign(size(), false);
}

void ColumnStore::Column::putNull() {
    switch (kind_) {
    case Kind::Empty: break;
    case Kind::Number:
        nums_.push(0);
        reals_.push_back(false);
        break;
    case Kind::Date: nums_.push(0); break;
    // In block form a cell holds the end of its text and the next row starts there, so a null must
    // record an end too; a 0 would make the next text start at the beginning of the block.
    case Kind::Text: nums_.push(block_ ? std::int64_t(textEnd()) : 0); break;
    case Kind::Values: values_.emplace_back(); break;
    }
    nulls_.push_back(true);
}

void ColumnStore::Column::pushNumber(std::int64_t n, bool real) {
    nums_.push(n);
    reals_.push_back(real);
    nulls_.push_back(false);
    // largest_ bounds the scaled numbers and decides whether rescale may run; raw cells can be bit
    // patterns, whose size means nothing.
    if (!raw_) largest_ = std::max(largest_, magnitude(n));
}

void ColumnStore::Column::putInteger(std::int64_t v) {
    if (kind_ == Kind::Empty) become(Kind::Number);
    if (kind_ != Kind::Number) return putOther(Value(v));
    std::int64_t n = v;
    // Integers take the column's scale: with two decimals, 7 is stored as 700. If the product
    // overflows, the column turns raw and n is reset, since it then holds a wrapped result.
    if (!raw_ && __builtin_mul_overflow(v, kWholeTens[decimals_], &n)) {
        toRaw();
        n = v;
    }
    pushNumber(n, false);
}

void ColumnStore::Column::putReal(double v) {
    if (kind_ == Kind::Empty) become(Kind::Number);
    if (kind_ != Kind::Number) return putOther(Value(v));
    if (!raw_) {
        std::int64_t n = 0;
        // Looks for the smallest scale, from the current one up, that gives v back exactly. For
        // 1500.5 in a column of scale 0, k = 0 fails and k = 1 gives 15005, so earlier cells are
        // multiplied by 10.
        for (int k = decimals_; k <= kMaxDecimals; ++k) {
            if (!scaled(v, k, n)) continue;
            // A larger scale would only make the earlier cells bigger, so the search stops and the
            // column turns raw.
            if (k != decimals_ && !rescale(k)) break;
            return pushNumber(n, true);
        }
        toRaw();
    }
    pushNumber(bitsOf(v), true);
}

bool ColumnStore::Column::rescale(int decimals) {
    const std::int64_t f = kWholeTens[decimals - decimals_];
    // Dividing the limit avoids overflow in the test. Staying within 2^53 keeps each scaled number
    // exact as a double, so earlier reals still read back with the same bits.
    if (largest_ > kExact / std::uint64_t(f)) return false;
    PackedIntegers wider;
    for (std::size_t i = 0; i < nums_.size(); ++i) wider.push(nums_.at(i) * f);
    nums_ = std::move(wider);
    largest_ *= std::uint64_t(f);
    decimals_ = decimals;
    return true;
}

void ColumnStore::Column::toRaw() {
    PackedIntegers raw;
    for (std::size_t i = 0; i < nums_.size(); ++i) {
        const std::int64_t n = nums_.at(i);
        // Undoes the scale by cell: at two decimals, 700 becomes the bits of 7.0 if it came from a
        // real and plain 7 if it came from an integer. It needs the old decimals_, which is reset
        // only after the loop.
        raw.push(reals_[i] ? bitsOf(double(n) / kTens[decimals_]) : n / kWholeTens[decimals_]);
    }
    nums_ = std::move(raw);
    raw_ = true;
    decimals_ = 0;
}

void ColumnStore::Column::putText(std::string_view utf8) {
    if (kind_ == Kind::Empty) become(Kind::Text);
    if (kind_ != Kind::Text) return putOther(Value(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
    if (!block_) {
        std::uint32_t index = last_;
        // The entry used last is tried first, so a run of equal texts skips the dictionary lookup.
        if ((index < entries_.size() && *entries_[index] == utf8) || entryOf(utf8, index)) {
            last_ = index;
            nums_.push(index);
            nulls_.push_back(false);
            return;
        }
        // The dictionary is full and lacks this text; the column changes form once, and this text
        // and later ones are appended below.
        toBlock();
    }
    blockBytes_.append(utf8);
    nums_.push(std::int64_t(blockBytes_.size()));
    nulls_.push_back(false);
}

bool ColumnStore::Column::entryOf(std::string_view utf8, std::uint32_t& index) {
    const auto found = dictionary_.find(utf8);
    if (found != dictionary_.end()) {
        index = found->second;
        return true;
    }
    // Tested after the lookup, so a full dictionary still serves the texts it knows.
    if (entries_.size() >= kDictionaryLimit) return false;
    index = std::uint32_t(entries_.size());
    // entries_ points at the key held inside dictionary_, not at a copy, so the two must be
    // dropped together.
    entries_.push_back(&dictionary_.emplace(std::string(utf8), index).first->first);
    return true;
}

void ColumnStore::Column::toBlock() {
    PackedIntegers ends;
    for (std::size_t i = 0; i < nums_.size(); ++i) {
        // A null's index is a placeholder and may match no entry, so it is not followed. It still
        // gets an end: "ab", null, "c" give the ends 2, 2, 3.
        if (!nulls_[i]) blockBytes_ += *entries_[std::size_t(nums_.at(i))];
        ends.push(std::int64_t(blockBytes_.size()));
    }
    nums_ = std::move(ends);
    entries_ = {};
    texts_ = {};
    dictionary_ = {};
    block_ = true;
}

void ColumnStore::Column::putValue(const Value& v) {
    switch (v.type()) {
    case FieldType::Unknown: return putNull();
    case FieldType::Integer: return putInteger(v.toInt());
    case FieldType::Float: return putReal(v.toDouble());
    case FieldType::Text:
        // A text for a column of another kind goes straight to putOther, with no conversion to
        // UTF-8.
        if (kind_ == Kind::Empty || kind_ == Kind::Text) {
            const QByteArray utf8 = v.toString().toUtf8();
            return putText(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        }
        break;
    case FieldType::Date:
        if (kind_ == Kind::Empty) become(Kind::Date);
        if (kind_ == Kind::Date) {
            nums_.push(v.toDate().toJulianDay());
            nulls_.push_back(false);
            return;
        }
        break;
    default: break;
    }
    putOther(v);
}

void ColumnStore::Column::putOther(const Value& v) {
    toValues();
    values_.push_back(v);
    nulls_.push_back(false);
}

void ColumnStore::Column::toValues() {
    if (kind_ == Kind::Values) return;
    std::vector<Value> values;
    values.reserve(size());
    // at decodes the present form, so the copies must be made before the stores are emptied and
    // kind_ changes. nulls_ is kept, as it serves every kind.
    for (std::size_t i = 0; i < size(); ++i) values.push_back(at(i));
    nums_.clear();
    reals_ = {};
    entries_ = {};
    texts_ = {};
    dictionary_ = {};
    blockBytes_ = {};
    block_ = raw_ = false;
    values_ = std::move(values);
    kind_ = Kind::Values;
}

Value ColumnStore::Column::at(std::size_t row) const {
    if (row >= size() || nulls_[row]) return Value();
    switch (kind_) {
    case Kind::Empty: return Value();
    case Kind::Values: return values_[row];
    case Kind::Date: return Value(QDate::fromJulianDay(nums_.at(row)));
    case Kind::Number: {
        const std::int64_t n = nums_.at(row);
        if (raw_) return reals_[row] ? Value(realOf(n)) : Value(n);
        // reals_ remembers the type given: a stored 700 at two decimals reads as the integer 7 or
        // the real 7.0.
        return reals_[row] ? Value(double(n) / kTens[decimals_]) : Value(n / kWholeTens[decimals_]);
    }
    case Kind::Text: {
        if (block_) {
            const auto start = row == 0 ? std::size_t(0) : std::size_t(nums_.at(row - 1));
            const auto end = std::size_t(nums_.at(row));
            return Value(QString::fromUtf8(blockBytes_.data() + start, qsizetype(end - start)));
        }
        const auto index = std::size_t(nums_.at(row));
        // Each dictionary text is decoded on first read and kept in texts_, where a null QString
        // marks one not decoded yet. Reading therefore changes the column, even though the method
        // is const.
        if (texts_.size() < entries_.size()) texts_.resize(entries_.size());
        QString& text = texts_[index];
        if (text.isNull()) text = QString::fromUtf8(entries_[index]->data(), qsizetype(entries_[index]->size()));
        return Value(text);
    }
    }
    return Value();
}

// Returns false, leaving the cell as it was, when the value does not fit the column's present
// form.
bool ColumnStore::Column::set(std::size_t row, const Value& v) {
    if (row >= size()) return false;
    if (v.isNull()) {
        // Only the flag changes; the stored number stays, which in block form keeps the next row's
        // start right.
        nulls_[row] = true;
        return true;
    }
    // A column without a kind holds nothing but nulls, so it can still take the kind of this
    // value.
    if (kind_ == Kind::Empty) {
        switch (v.type()) {
        case FieldType::Integer:
        case FieldType::Float: become(Kind::Number); break;
        case FieldType::Date: become(Kind::Date); break;
        case FieldType::Text: become(Kind::Text); break;
        default: toValues();
        }
    }
    switch (kind_) {
    case Kind::Empty: return false;
    case Kind::Values: values_[row] = v; break;
    case Kind::Date:
        if (v.type() != FieldType::Date) return false;
        nums_.set(row, v.toDate().toJulianDay());
        break;
    case Kind::Number: {
        std::int64_t n = 0;
        if (v.type() == FieldType::Integer) {
            n = v.toInt();
            if (!raw_ && __builtin_mul_overflow(n, kWholeTens[decimals_], &n)) return false;
        } else if (v.type() == FieldType::Float) {
            if (raw_)
                n = bitsOf(v.toDouble());
            else if (!scaled(v.toDouble(), decimals_, n))
                return false;
        } else {
            return false;
        }
        nums_.set(row, n);
        reals_[row] = v.type() == FieldType::Float;
        if (!raw_) largest_ = std::max(largest_, magnitude(n));
        break;
    }
    case Kind::Text: {
        // Ends in a block depend on each other, so a text of another length could not replace one
        // in place.
        if (v.type() != FieldType::Text || block_) return false;
        const QByteArray utf8 = v.toString().toUtf8();
        std::uint32_t index = 0;
        if (!entryOf(std::string_view(utf8.constData(), std::size_t(utf8.size())), index)) return false;
        nums_.set(row, index);
        break;
    }
    }
    nulls_[row] = false;
    return true;
}

void ColumnStore::Column::squeeze() {
    nulls_.shrink_to_fit();
    nums_.squeeze();
    reals_.shrink_to_fit();
    blockBytes_.shrink_to_fit();
    values_.shrink_to_fit();
}

// ---------------------------------------------------------------- ColumnStore

void ColumnStore::clear() {
    columns_.clear();
    rows_ = 0;
}

Value ColumnStore::cell(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= int(columns_.size())) return Value();
    return columns_[std::size_t(column)].at(std::size_t(row));
}

bool ColumnStore::set(int row, int column, const Value& v) {
    if (row < 0 || row >= rows_ || column < 0 || column >= int(columns_.size())) return false;
    return columns_[std::size_t(column)].set(std::size_t(row), v);
}

ColumnStore::RowWriter ColumnStore::beginRow(int columns) {
    // Columns that appear late are filled with nulls up to rows_, so their first value lands in
    // the current row. A smaller count removes no column.
    if (int(columns_.size()) < columns) {
        columns_.resize(std::size_t(columns));
        for (Column& c : columns_)
            while (c.size() < std::size_t(rows_)) c.putNull();
    }
    return RowWriter(*this);
}

int ColumnStore::endRow() {
    for (Column& c : columns_)
        if (c.size() <= std::size_t(rows_)) c.putNull();
    // The result is the index of the row just closed, 0 for the first.
    return rows_++;
}

void ColumnStore::squeeze() {
    for (Column& c : columns_) c.squeeze();
}

ColumnStore::Column* ColumnStore::RowWriter::column(int i) {
    if (i < 0 || i >= int(store_.columns_.size())) return nullptr;
    Column& c = store_.columns_[std::size_t(i)];
    // A column is filled once per row: a second visit of it in the same row changes nothing.
    return c.size() > std::size_t(store_.rows_) ? nullptr : &c;
}

// True is returned even when column gives nullptr and the value is dropped; the other writers do
// the same.
bool ColumnStore::RowWriter::null(int i) {
    if (Column* c = column(i)) c->putNull();
    return true;
}

bool ColumnStore::RowWriter::integer(int i, std::int64_t v) {
    if (Column* c = column(i)) c->putInteger(v);
    return true;
}

bool ColumnStore::RowWriter::real(int i, double v) {
    if (Column* c = column(i)) c->putReal(v);
    return true;
}

bool ColumnStore::RowWriter::text(int i, std::string_view utf8) {
    if (Column* c = column(i)) c->putText(utf8);
    return true;
}

bool ColumnStore::RowWriter::value(int i, const Value& v) {
    if (Column* c = column(i)) c->putValue(v);
    return true;
}

} // namespace db
