#pragma once
// What the database layer needs of a database engine. SQLite is the first driver; a server driver may follow.
#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace db {

/// A prepared statement of the engine.
/// Digits of a numeric column: `precision` in all (0: not declared), `scale` after the decimal separator (-1: not
/// declared; 0: integers only).
struct NumericSize {
    int precision = 0;
    int scale = -1;
};

/// Reads the columns of a row as the engine holds them, without building values (see Statement::visitRow).
/// Each call returns false to stop the walk.
class RowVisitor {
public:
    virtual ~RowVisitor() = default;
    virtual bool null(int i) = 0;
    virtual bool integer(int i, std::int64_t v) = 0;
    virtual bool real(int i, double v) = 0;
    /// Text in UTF-8, valid during the call.
    virtual bool text(int i, std::string_view utf8) = 0;
    /// A column the engine does not hand out as plain text or number (a date of a date column, a blob): its
    /// value, as column() gives it.
    virtual bool value(int i, const Value& v) = 0;
};

class Statement {
public:
    virtual ~Statement() = default;
    virtual int parameterCount() const = 0;
    /// Name of parameter i (1-based) without its prefix character.
    virtual QString parameterName(int i) const = 0;
    virtual void bind(int i, const Value& value) = 0;
    /// Back to the start, bindings cleared.
    virtual void reset() = 0;
    /// Runs to the next row; false when done.
    virtual bool step() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    /// The declared type of column i (Unknown for expressions).
    virtual FieldType columnType(int i) const = 0;
    /// The declared digits of numeric column i (NUMBER(precision, scale)); none known by default.
    virtual NumericSize columnSize(int i) const { return {}; }
    virtual Value column(int i) const = 0;
    /// Appends the current row's cells, as column() gives them, to `out`.
    virtual void appendRow(std::vector<Value>& out) const {
        for (int i = 0, n = columnCount(); i < n; ++i) out.push_back(column(i));
    }
    /// Rows changed by the last step of a data-changing statement.
    virtual std::int64_t changes() const = 0;
    /// Walks the columns of the current row from the first, in order, as `visitor` asks: each as column() would
    /// give it (a number of a column declared as floating point comes as real), without building a value where
    /// the engine holds plain text or a number. The default builds each value.
    virtual void visitRow(RowVisitor& visitor) const {
        for (int i = 0; i < columnCount(); ++i)
            if (!visitor.value(i, column(i))) return;
    }
};

using SqlFunction = std::function<Value(const std::vector<Value>& args)>;

/// The rows of a table function, read one at a time.
class RowSource {
public:
    virtual ~RowSource() = default;
    /// Moves to the next row; false when there is none.
    virtual bool next() = 0;
    virtual Value column(int i) const = 0;
    /// When column i is a column of a statement of the same engine as it stands, that statement and (in
    /// `sourceColumn`) its column, so the engine can pass the value on without converting it; nullptr otherwise.
    /// The answer for a column holds for every row of the source (the engine asks once).
    virtual const Statement* passthrough(int i, int* sourceColumn) const {
        (void)i;
        (void)sourceColumn;
        return nullptr;
    }
    /// The same reading of a statement calls the function again with other arguments (a join calls it once per
    /// row of the tables before it): a source that answers true has taken them and stands before their first
    /// row, keeping what it learnt for the reading; false (the default) has a new source opened.
    virtual bool restart(const std::vector<Value>& args) {
        (void)args;
        return false;
    }
};

/// A function of ours that SQL reads as a table: SELECT ... FROM NAME(arg1, arg2, ...). Arguments left out at
/// the end of a call are null.
struct TableFunction {
    /// Its result columns; asked for when a statement first names the function.
    std::function<QStringList()> columns;
    /// How many arguments it takes at most.
    int arguments = 0;
    /// The rows for one call.
    std::function<std::unique_ptr<RowSource>(const std::vector<Value>& args)> open;
    /// The columns the rows come ordered by (ascending), so an ORDER BY on a leading part of them costs no sort.
    QStringList orderedBy;
};

/// The arguments of a function of ours as the engine holds them, read without building values (for functions
/// that statements call once per row and field).
class SqlArguments {
public:
    virtual ~SqlArguments() = default;
    virtual int count() const = 0;
    virtual bool isNull(int i) const = 0;
    /// Whether the argument is held as a number (integer or floating point).
    virtual bool isNumber(int i) const = 0;
    virtual bool isInteger(int i) const = 0;
    virtual double number(int i) const = 0;
    virtual std::int64_t integer(int i) const = 0;
    /// The argument as text (UTF-8), valid until the function returns.
    virtual std::string_view text(int i) const = 0;
};

/// Where such a function leaves its result.
class SqlResult {
public:
    virtual ~SqlResult() = default;
    virtual void setNull() = 0;
    virtual void setInteger(std::int64_t v) = 0;
    virtual void setNumber(double v) = 0;
    /// Text in UTF-8; copied.
    virtual void setText(std::string_view utf8) = 0;
};

using FastSqlFunction = std::function<void(const SqlArguments& args, SqlResult& result)>;

/// Hands out the bytes of a large value a block at a time: fills `buffer` with up to `size` bytes and returns how many
/// it gave (0 at the end); throws on a read failure.
using BlobReader = std::function<std::int64_t(char* buffer, std::int64_t size)>;

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    /// Runs a script of statements without parameters.
    virtual void execScript(const QString& sql) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    /// Makes a function of ours callable from SQL (nargs -1 for any count).
    virtual void registerFunction(const QString& name, int nargs, SqlFunction fn) = 0;
    /// Makes a table function of ours readable in the FROM clause.
    virtual void registerTableFunction(const QString& name, TableFunction fn) = 0;
    /// The same for a function that reads its arguments and sets its result in place (an exception it throws
    /// fails the statement with its message).
    virtual void registerFastFunction(const QString& name, int nargs, FastSqlFunction fn) = 0;
    virtual QString describe() const = 0;
    /// Starts a transaction that reads one consistent state of the database (and writes only what the session
    /// keeps to itself), leaving other sessions free to write.
    virtual void beginRead() { begin(); }
    /// Replaces the large-object column of the row whose key column equals `key` with `size` bytes handed out
    /// by `reader`, without holding them all in memory; all or nothing: on failure the column keeps its old value.
    /// Names are of the calling code, never user input. Returns the rows changed (0 when there is none).
    virtual std::int64_t writeBlob(const QString& table, const QString& column, const QString& keyColumn,
                                   const Value& key, std::int64_t size, const BlobReader& reader) = 0;
};

} // namespace db
