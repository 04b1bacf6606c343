#pragma once
#include "platform/db/driver.h"

struct sqlite3;

namespace db {

/// The SQLite driver, set up to behave like the ERP's server database: case-sensitive LIKE, no
/// double-quoted string literals, Unicode UPPER/LOWER, foreign keys enforced.
class SqliteDriver : public Driver {
public:
    /// Opens the database file; ":memory:" for a private in-memory database. A missing file is created, or, when
    /// `create` is false, refused with the file named ("o arquivo não existe").
    explicit SqliteDriver(const QString& path, bool create = true);
    ~SqliteDriver() override;

    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void execScript(const QString& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void registerFunction(const QString& name, int nargs, SqlFunction fn) override;
    void registerTableFunction(const QString& name, TableFunction fn) override;
    void registerFastFunction(const QString& name, int nargs, FastSqlFunction fn) override;
    QString describe() const override { return path_; }
    void beginRead() override;
    std::int64_t writeBlob(const QString& table, const QString& column, const QString& keyColumn, const Value& key,
                           std::int64_t size, const BlobReader& reader) override;

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    QString path_;
};

} // namespace db
