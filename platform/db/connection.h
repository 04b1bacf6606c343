#pragma once
// A database session: the engine, the stored procedures and functions registered with it, the session's own
// values (company, role) and its clock and user. The host program owns one and hands the module a pointer to it.
#include "platform/db/driver.h"
#include "platform/db/params.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <map>
#include <memory>

namespace db {

class Connection;

/// A stored procedure of ours: reads its input parameters and sets its output parameters.
using Procedure = std::function<void(Connection& conn, Params& params)>;

class Connection {
public:
    explicit Connection(std::unique_ptr<Driver> driver);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Whether opening a database file that does not exist creates it or is refused.
    enum class OpenMode { CreateWhenMissing, Existing };
    /// Opens an SQLite database file (":memory:" for a private one).
    static std::unique_ptr<Connection> openSqlite(const QString& path, OpenMode mode = OpenMode::CreateWhenMissing);

    Driver& driver() { return *driver_; }

    // --- session ---
    QString userName() const { return user_; }
    void setUserName(const QString& user) { user_ = user; }
    /// The database server's current date and time (the injected clock when one is set).
    QDateTime serverNow() const;
    void setServerClock(std::function<QDateTime()> clock) { serverClock_ = std::move(clock); }
    /// Values kept by the session for the stored code (company, role...), by upper-case key.
    Value sessionValue(const QString& key) const;
    void setSessionValue(const QString& key, const Value& value);

    // --- stored code ---
    /// Registers a procedure under its full name (schema.package.name, any letter case).
    void registerProcedure(const QString& fullName, Procedure proc);
    bool hasProcedure(const QString& fullName) const;
    void callProcedure(const QString& fullName, Params& params);
    void registerFunction(const QString& name, int nargs, SqlFunction fn);
    void registerTableFunction(const QString& name, TableFunction fn);
    void registerFastFunction(const QString& name, int nargs, FastSqlFunction fn);

    // --- statements outside datasets ---
    /// Runs one statement with named parameters; returns the rows it changed.
    std::int64_t exec(const QString& sql, const std::vector<std::pair<QString, Value>>& params = {});
    /// The first column of the first row (null when no row).
    Value scalar(const QString& sql, const std::vector<std::pair<QString, Value>>& params = {});
    /// Binds a parameter list to a prepared statement by name, without regard to letter case.
    static void bindByName(Statement& st, const Params& params);
    /// A statement prepared once for the session (stored code that runs once per row), reset and ready to bind;
    /// the connection finalizes it before the database is closed.
    Statement& sessionStatement(const QString& sql);

    // --- transactions ---
    void startTransaction();
    /// Starts a transaction that reads one consistent state and leaves the other sessions free to write.
    void startReadTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

private:
    std::unique_ptr<Driver> driver_;
    QString user_;
    std::function<QDateTime()> serverClock_;
    QHash<QString, Value> session_;
    std::map<QString, Procedure> procedures_;
    std::map<QString, std::unique_ptr<Statement>> statements_; ///< after driver_: finalized before it closes
};

/// Rolls back on destruction unless committed; starts a transaction only when none is active.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    void commit();

private:
    Connection& conn_;
    bool owner_ = false;
    bool done_ = false;
};

} // namespace db
