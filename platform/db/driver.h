#pragma once
// What the database layer needs of a database engine. SQLite is the first driver; a server driver may follow.
#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

/// A prepared statement of the engine.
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
    virtual Value column(int i) const = 0;
    /// Rows changed by the last step of a data-changing statement.
    virtual std::int64_t changes() const = 0;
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
    virtual const Statement* passthrough(int i, int* sourceColumn) const {
        (void)i;
        (void)sourceColumn;
        return nullptr;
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
    virtual QString describe() const = 0;
};

} // namespace db
