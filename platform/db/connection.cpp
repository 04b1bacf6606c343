/*
 * Passes SQL work and transactions on to the driver and keeps beside it what belongs to the
 * session: its values, its clock and the procedures callable by name. Session keys and procedure
 * names are upper-cased both when stored and when looked up, so any letter case finds them.
 * One-off statements are prepared, bound, stepped and released within a call, while session
 * statements stay cached by their SQL text. Transaction wraps begin and commit so that only the
 * scope that started a transaction ends it.
 */
#include "platform/db/connection.h"

#include "platform/db/errors.h"
#include "platform/db/sqlite_driver.h"

namespace db {

Connection::Connection(std::unique_ptr<Driver> driver) : driver_(std::move(driver)) {}
Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::openSqlite(const QString& path, OpenMode mode) {
    return std::make_unique<Connection>(std::make_unique<SqliteDriver>(path, mode == OpenMode::CreateWhenMissing));
}

// Cuts the milliseconds off, so 10:15:30.750 comes back as 10:15:30.000; an injected clock is cut
// the same way.
QDateTime Connection::serverNow() const {
    QDateTime now = serverClock_ ? serverClock_() : QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

Value Connection::sessionValue(const QString& key) const { return session_.value(key.toUpper()); }

void Connection::setSessionValue(const QString& key, const Value& value) { session_[key.toUpper()] = value; }

void Connection::registerProcedure(const QString& fullName, Procedure proc) {
    procedures_[fullName.trimmed().toUpper()] = std::move(proc);
}

bool Connection::hasProcedure(const QString& fullName) const {
    return procedures_.count(fullName.trimmed().toUpper()) > 0;
}

void Connection::callProcedure(const QString& fullName, Params& params) {
    auto it = procedures_.find(fullName.trimmed().toUpper());
    if (it == procedures_.end())
        throw DatabaseError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(fullName.trimmed()));
    it->second(*this, params);
}

void Connection::registerFastFunction(const QString& name, int nargs, FastSqlFunction fn) {
    driver_->registerFastFunction(name, nargs, std::move(fn));
}

void Connection::registerFunction(const QString& name, int nargs, SqlFunction fn) {
    driver_->registerFunction(name, nargs, std::move(fn));
}

void Connection::registerTableFunction(const QString& name, TableFunction fn) {
    driver_->registerTableFunction(name, std::move(fn));
}

void Connection::bindByName(Statement& st, const Params& params) {
    // Walks the statement's parameters, numbered from 1, and not the list: extra entries in the
    // list are ignored, while a parameter missing from it or not marked bound throws.
    for (int i = 1, n = st.parameterCount(); i <= n; ++i) {
        QString name = st.parameterName(i);
        const Param* p = params.find(name);
        if (!p || !p->bound) throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
        st.bind(i, p->value);
    }
}

namespace {
Params toParams(const std::vector<std::pair<QString, Value>>& list) {
    Params ps;
    for (const auto& [name, value] : list) ps.add(name).set(value);
    return ps;
}
} // namespace

std::int64_t Connection::exec(const QString& sql, const std::vector<std::pair<QString, Value>>& params) {
    auto st = driver_->prepare(sql);
    bindByName(*st, toParams(params));
    // Any rows are stepped over and dropped; the change count is read only after the statement has
    // run to its end.
    while (st->step()) {
    }
    return st->changes();
}

Value Connection::scalar(const QString& sql, const std::vector<std::pair<QString, Value>>& params) {
    auto st = driver_->prepare(sql);
    bindByName(*st, toParams(params));
    // No row and no column both give null, just as a null cell does, so the caller cannot tell
    // these cases apart.
    if (!st->step() || st->columnCount() == 0) return Value();
    return st->column(0);
}

// The key is the exact SQL text, so a single extra space makes another statement. The reference
// stays valid while others are added, because a std::map does not move its elements, but asking
// for the same text again resets this statement: finish reading it first.
Statement& Connection::sessionStatement(const QString& sql) {
    std::unique_ptr<Statement>& st = statements_[sql];
    if (!st) st = driver_->prepare(sql);
    st->reset();
    return *st;
}

void Connection::startTransaction() {
    if (driver_->inTransaction()) throw DatabaseError(QStringLiteral("A transaction is already active"));
    driver_->begin();
}
void Connection::startReadTransaction() {
    if (driver_->inTransaction()) throw DatabaseError(QStringLiteral("A transaction is already active"));
    driver_->beginRead();
}
void Connection::commit() { driver_->commit(); }
void Connection::rollback() { driver_->rollback(); }
bool Connection::inTransaction() const { return driver_->inTransaction(); }

// Inside a transaction that is already active the guard owns nothing, and both its commit and its
// destruction leave the outcome to the outer scope.
Transaction::Transaction(Connection& conn) : conn_(conn) {
    if (!conn_.inTransaction()) {
        conn_.startTransaction();
        owner_ = true;
    }
}

Transaction::~Transaction() {
    if (owner_ && !done_) {
        // An exception leaving a destructor would end the program, so a failed rollback is
        // swallowed here.
        try {
            conn_.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    // done_ is set after the connection's commit has returned, so a commit that throws still
    // leaves the destructor to roll back.
    if (owner_ && !done_) conn_.commit();
    done_ = true;
}

} // namespace db
