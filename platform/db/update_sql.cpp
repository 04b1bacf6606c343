#include "platform/db/update_sql.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace db {

UpdateSQL::UpdateSQL(const QString& alias) : database_(Database::byAlias(alias)) {}
UpdateSQL::UpdateSQL(Database& database) : database_(database) {}
UpdateSQL::~UpdateSQL() = default;

void UpdateSQL::apply(Dataset::UpdateStatus kind, Dataset& ds, const std::vector<Value>& values,
                      const std::vector<Value>& original) {
    int k = kind == Dataset::UpdateStatus::Inserted ? 0 : kind == Dataset::UpdateStatus::Modified ? 1 : 2;
    if (kind == Dataset::UpdateStatus::Unmodified) return;
    const QStringList& text = k == 0 ? insertSQL : k == 1 ? modifySQL : deleteSQL;
    if (text.join(QString()).trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("%1: No SQL statement to apply this change").arg(ds.name));
    auto& q = queries_[k];
    if (!q || prepared_[k] != text) {
        q = std::make_unique<Query>(database_);
        q->setSql(text);
        prepared_[k] = text;
    }
    for (Param& p : q->params()) {
        QString n = p.name;
        bool old = n.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
        int f = ds.fieldIndex(old ? n.mid(4) : n);
        if (f < 0) throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(ds.name, old ? n.mid(4) : n));
        p.set((old ? original : values)[static_cast<std::size_t>(f)]);
    }
    q->execSQL();
}

} // namespace db
