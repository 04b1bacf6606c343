#pragma once
// Writes the changes of a dataset back with insert, modify and delete statements. The statements take the
// new values by field name and the values the row had when read as OLD_<field>.
#include "platform/db/dataset.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace db {

class Database;
class Query;

class UpdateSQL {
public:
    explicit UpdateSQL(const QString& alias = QStringLiteral("Data_Base"));
    explicit UpdateSQL(Database& database);
    ~UpdateSQL();

    QStringList insertSQL, modifySQL, deleteSQL;

    /// Runs the statement of that kind for one row; fails when the statement is missing or errs.
    void apply(Dataset::UpdateStatus kind, Dataset& ds, const std::vector<Value>& values,
               const std::vector<Value>& original);

private:
    Database& database_;
    /// The declared type of each numeric column of the table a statement writes, by upper-case name.
    QHash<QString, FieldType> numericColumns(const QString& statement);

    std::unique_ptr<Query> queries_[3];
    QStringList prepared_[3];
    QHash<QString, FieldType> numeric_[3];
};

} // namespace db
