#pragma once
// Rows read from the database kept column by column in compact form: numbers as the smallest whole numbers that
// give them back exactly, dates as day numbers, a column's repeated texts once (its other texts one after another
// in one block), each cell's null in a bit. Every value comes back as it went in, its type included; a column
// whose values fit none of the compact forms keeps them as values.
#include "platform/db/driver.h"
#include "platform/db/value.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {

/// Whole numbers, each in as few bytes as the largest of them needs (1, 2, 4 or 8).
class PackedIntegers {
public:
    std::size_t size() const { return size_; }
    std::int64_t at(std::size_t i) const;
    void push(std::int64_t v);
    void set(std::size_t i, std::int64_t v);
    void clear();
    void squeeze() { bytes_.shrink_to_fit(); }

private:
    void widen(int width);

    std::vector<unsigned char> bytes_;
    int width_ = 1;
    std::size_t size_ = 0;
};

class ColumnStore {
    class Column;

public:
    /// Empties the store.
    void clear();
    /// The value of a cell (null out of range).
    Value cell(int row, int column) const;
    /// Changes a cell in place when its column's form holds the value as it stands (false, and the cell as it
    /// was or with another value, when it does not: the row must then be kept elsewhere).
    bool set(int row, int column, const Value& v);

    /// Adds a row as a row visitor walks it: each column visited at most once; those it leaves are null.
    class RowWriter final : public RowVisitor {
    public:
        explicit RowWriter(ColumnStore& store) : store_(store) {}
        bool null(int i) override;
        bool integer(int i, std::int64_t v) override;
        bool real(int i, double v) override;
        bool text(int i, std::string_view utf8) override;
        bool value(int i, const Value& v) override;

    private:
        Column* column(int i);
        ColumnStore& store_;
    };
    /// A writer of the next row of `columns` columns; end the row with endRow.
    RowWriter beginRow(int columns);
    /// Ends the row the writer filled; its number.
    int endRow();
    /// Gives back the room grown ahead of the rows (once they are all read).
    void squeeze();

private:
    class Column {
    public:
        void putNull();
        void putInteger(std::int64_t v);
        void putReal(double v);
        void putText(std::string_view utf8);
        void putValue(const Value& v);
        /// A value none of the compact forms of the column's kind holds: every cell becomes a value.
        void putOther(const Value& v);
        Value at(std::size_t row) const;
        bool set(std::size_t row, const Value& v);
        std::size_t size() const { return nulls_.size(); }
        void squeeze();

    private:
        enum class Kind : std::uint8_t { Empty, Number, Date, Text, Values };
        /// Takes the kind for the first value that is not null.
        void become(Kind kind);
        /// Keeps every cell as a value from now on.
        void toValues();
        /// Numbers as they are (the bits of a real) instead of scaled.
        void toRaw();
        /// Rescales to `decimals` places; false when a number would no longer be exact.
        bool rescale(int decimals);
        void pushNumber(std::int64_t n, bool real);
        /// The dictionary's index of the text, added when new; false when the dictionary is full.
        bool entryOf(std::string_view utf8, std::uint32_t& index);
        /// The dictionary's texts one after another from now on.
        void toBlock();
        std::size_t textEnd() const { return nums_.size() == 0 ? 0 : static_cast<std::size_t>(nums_.at(nums_.size() - 1)); }

        Kind kind_ = Kind::Empty;
        std::vector<bool> nulls_;
        /// Number: the scaled number (or as is, when raw); Date: the day number; Text: the dictionary index,
        /// or the end of the text in the block.
        PackedIntegers nums_;
        std::vector<bool> reals_;  // Number: the cell is real (else integer)
        int decimals_ = 0;         // Number, scaled: the value is the number over ten to this
        bool raw_ = false;
        std::uint64_t largest_ = 0;  // Number, scaled: the largest magnitude held

        struct TextHash {
            using is_transparent = void;
            std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
        };
        std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> dictionary_;
        std::vector<const std::string*> entries_;  // the dictionary's texts by index
        mutable std::vector<QString> texts_;       // each made once, when first read
        std::uint32_t last_ = 0;                   // the index put last
        bool block_ = false;
        std::string blockBytes_;

        std::vector<Value> values_;
    };

    std::vector<Column> columns_;
    int rows_ = 0;
};

} // namespace db
