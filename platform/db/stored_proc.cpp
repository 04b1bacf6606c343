/*
 * Gathers named parameters through chainable bind calls and passes them, with the procedure's
 * name, to the connection of the database chosen at construction.
 */
#include "platform/db/stored_proc.h"

#include "platform/db/database.h"

namespace db {

StoredProc::StoredProc(const QString& alias) : database_(Database::byAlias(alias)) {}
StoredProc::StoredProc(Database& database) : database_(database) {}

StoredProc& StoredProc::bind(const QString& name, const Value& value) {
    params_.add(name).set(value);
    return *this;
}

void StoredProc::execProc() { database_.connection().callProcedure(storedProcName, params_); }

} // namespace db
