#pragma once
// The module's handle on a database session under an alias: either attached to a session that someone else
// owns (the host's), or a session it opens by itself from its parameters.
#include "platform/db/connection.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <set>

namespace db {

class Dataset;

class Database {
public:
    /// Creates the handle and registers its alias (names match without regard to letter case).
    explicit Database(const QString& alias);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// The database registered under an alias, or nullptr.
    static Database* find(const QString& alias);
    /// Like find, but throws when the alias is unknown.
    static Database& byAlias(const QString& alias);

    QString alias() const { return alias_; }

    /// Connection parameters as "NAME=value" lines.
    QStringList params() const { return params_; }
    void setParams(const QStringList& lines) { params_ = lines; }
    /// The value of one parameter line (name matched without case); empty when missing.
    QString paramValue(const QString& name) const;

    /// Uses a session owned by someone else; the after-connect step does not run, and detach never closes it.
    void attach(Connection* handle);
    void detach();
    /// Opens a session of its own through the connection factory, then runs the after-connect step.
    void open();
    /// Closes the datasets, then detaches or closes the session.
    void close();
    bool connected() const { return conn_ != nullptr; }
    bool attached() const { return conn_ && !owned_; }
    /// The session; throws when not connected.
    Connection& connection() const;

    /// Runs when the database opens a session by itself.
    std::function<void(Database&)> afterConnect;
    /// Builds a session from connection parameters (installed by whoever knows the database).
    using ConnectionFactory = std::function<std::unique_ptr<Connection>(const QStringList& params)>;
    static void setConnectionFactory(ConnectionFactory factory);

    void startTransaction() { connection().startTransaction(); }
    void commit() { connection().commit(); }
    void rollback() { connection().rollback(); }
    bool inTransaction() const { return conn_ && conn_->inTransaction(); }

    /// Datasets working on this database, so that closing it closes them.
    void registerDataset(Dataset* ds) { datasets_.insert(ds); }
    void unregisterDataset(Dataset* ds) { datasets_.erase(ds); }
    void closeDatasets();

private:
    QString alias_;
    QStringList params_;
    Connection* conn_ = nullptr;
    std::unique_ptr<Connection> owned_;
    std::set<Dataset*> datasets_;
};

} // namespace db
