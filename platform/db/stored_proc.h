#pragma once
// A call of a stored procedure by its full name, with named input and output parameters.
#include "platform/db/params.h"

namespace db {

class Database;

class StoredProc {
public:
    explicit StoredProc(const QString& alias = QStringLiteral("Data_Base"));
    explicit StoredProc(Database& database);

    QString storedProcName;
    Params& params() { return params_; }
    Param& paramByName(const QString& name) { return params_.byName(name); }
    /// Sets (adding when missing) an input parameter.
    StoredProc& bind(const QString& name, const Value& value);
    /// Runs the procedure; its output parameters are then readable here.
    void execProc();

private:
    Database& database_;
    Params params_;
};

} // namespace db
