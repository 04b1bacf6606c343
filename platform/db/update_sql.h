#pragma once
// Writes the changes of a dataset back with insert, modify and delete statements. The statements take the
// new values by field name and the values the row had when read as OLD_<field>.
#include "platform/db/dataset.h"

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
    std::unique_ptr<Query> queries_[3];
    QStringList prepared_[3];
};

} // namespace db
