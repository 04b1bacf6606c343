/*
 * Keeps a process-wide table of handles by upper-case alias and ties each handle to at most one
 * session, borrowed through attach or opened through the installed factory. conn_ points at the
 * session in both cases, while owned_ is filled only for one opened here, which is how detach
 * tells them apart. Datasets are closed before the session they work on is let go.
 */
#include "platform/db/database.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <map>
#include <vector>

namespace db {
namespace {
std::map<QString, Database*>& aliases() {
    static std::map<QString, Database*> m;
    return m;
}
Database::ConnectionFactory& factory() {
    static Database::ConnectionFactory f;
    return f;
}
} // namespace

Database::Database(const QString& alias) : alias_(alias) { aliases()[alias.toUpper()] = this; }

Database::~Database() {
    close();
    // Clears each dataset's pointer back to this handle, so that one destroyed later does not
    // unregister from a dead object.
    for (Dataset* ds : std::vector<Dataset*>(datasets_.begin(), datasets_.end())) ds->detachDatabase();
    auto it = aliases().find(alias_.toUpper());
    // A later handle with the same alias may have taken over the entry, which must then stay.
    if (it != aliases().end() && it->second == this) aliases().erase(it);
}

Database* Database::find(const QString& alias) {
    auto it = aliases().find(alias.toUpper());
    return it == aliases().end() ? nullptr : it->second;
}

Database& Database::byAlias(const QString& alias) {
    if (Database* d = find(alias)) return *d;
    throw DatabaseError(QStringLiteral("Unknown database: %1").arg(alias));
}

QString Database::paramValue(const QString& name) const {
    for (const QString& line : params_) {
        int eq = line.indexOf('=');
        // Only the first '=' splits the line: "A=b=c" gives "b=c", with the value left untrimmed.
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return QString();
}

void Database::attach(Connection* handle) {
    if (!handle) throw DatabaseError(QStringLiteral("Invalid database handle"));
    if (conn_) close();
    conn_ = handle;
}

void Database::detach() {
    if (owned_) return;
    closeDatasets();
    conn_ = nullptr;
}

void Database::open() {
    if (conn_) return;
    if (!factory()) throw DatabaseError(QStringLiteral("No database driver is installed"));
    owned_ = factory()(params_);
    conn_ = owned_.get();
    if (afterConnect) afterConnect(*this);
}

void Database::close() {
    closeDatasets();
    conn_ = nullptr;
    owned_.reset();
}

Connection& Database::connection() const {
    if (!conn_) throw DatabaseError(QStringLiteral("Database %1 is not connected").arg(alias_));
    return *conn_;
}

void Database::setConnectionFactory(ConnectionFactory f) { factory() = std::move(f); }

void Database::closeDatasets() {
    // Goes through a copy, since a close handler may register or unregister datasets and so change
    // the set.
    for (Dataset* ds : std::vector<Dataset*>(datasets_.begin(), datasets_.end())) ds->close();
}

} // namespace db
