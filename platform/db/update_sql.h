#pragma once
// Writes the changes of a dataset back with insert, modify and delete statements. The statements take the
// new values by field name and the values the row had when read as OLD_<field>.
//
// A change or deletion must meet the row that was read: it fails with RecordChanged when its statement touches
// no row (another session deleted it), and, when the update object has a fetch statement, when a column that
// statement returns (or, when guardedFields names some, one of those) no longer holds in the database the value
// the row was read with.
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace db {

class Database;
class Query;

class UpdateSQL {
public:
    explicit UpdateSQL(const QString& alias = QStringLiteral("Data_Base"));
    explicit UpdateSQL(Database& database);
    ~UpdateSQL();

    QStringList insertSQL, modifySQL, deleteSQL;
    /// Reads the row as the database holds it now, by the OLD_ values of its key. The columns it returns are
    /// the ones a refresh of the row, and the read-back of a row written, read again, each as the dataset's own
    /// read gives it; and the ones a change or deletion guards. Its other parameters take the dataset's own
    /// parameter of that name when the dataset is a query that has one (so that it may read the row as the
    /// dataset's own statement does), else the field's value.
    QStringList fetchRowSQL;
    /// The columns of the fetch statement a change or deletion guards (any letter case); empty: all of them.
    QStringList guardedFields;
    /// The text of a refused write (what changed); describeRecordChanged when empty.
    std::function<QString(Dataset& ds, bool deleted, const std::vector<RecordChanged::Change>& changes)> describeChange;

    /// Runs the statement of that kind for one row; fails when the statement is missing or errs, and with
    /// RecordChanged when the row changed or went (see above).
    void apply(Dataset::UpdateStatus kind, Dataset& ds, const std::vector<Value>& values,
               const std::vector<Value>& original);

    /// The row as stored now, by field index, for the columns of the fetch statement (null when the row is
    /// gone). Without a fetch statement: an empty list.
    std::optional<std::vector<std::pair<int, Value>>> fetchRow(Dataset& ds, const std::vector<Value>& original);
    /// Throws RecordChanged when the row is gone or a column of the fetch statement no longer holds the value
    /// in `original`. Does nothing without a fetch statement.
    void checkRow(Dataset& ds, const std::vector<Value>& original);

private:
    Query& prepared(int kind, const QStringList& text);
    void bind(Query& q, int kind, Dataset& ds, const std::vector<Value>& values, const std::vector<Value>& original);
    [[noreturn]] void refuse(Dataset& ds, bool deleted, std::vector<RecordChanged::Change> changes);

    Database& database_;
    /// The declared type of each numeric column of the table a statement writes, by upper-case name.
    QHash<QString, FieldType> numericColumns(const QString& statement);

    std::unique_ptr<Query> queries_[4];
    QStringList prepared_[4];
    QHash<QString, FieldType> numeric_[4];
};

} // namespace db
