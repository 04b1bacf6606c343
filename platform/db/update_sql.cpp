#include "platform/db/update_sql.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

#include "platform/core/decimal.h"

#include <QRegularExpression>
#include <cmath>

namespace db {

namespace {

// The value as the column of that declared numeric type stores it: a text is read as a decimal number (either
// separator); one that is none is refused naming the field.
Value numeroDaColuna(const Value& v, FieldType tipo, const QString& campo, const QString& dataset) {
    if (v.type() != FieldType::Text) return v;
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty()) return Value();
    bool ok = false;
    const double d = decimal::parse(texto, &ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("%1: O valor '%2' do campo %3 não é um número válido.").arg(dataset, texto, campo));
    if (tipo == FieldType::Integer && d == std::trunc(d) && std::fabs(d) < 9e15) return Value(static_cast<std::int64_t>(d));
    return Value(d);
}

} // namespace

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
        numeric_[k] = numericColumns(q->sqlText());
    }
    for (Param& p : q->params()) {
        QString n = p.name;
        bool old = n.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
        int f = ds.fieldIndex(old ? n.mid(4) : n);
        if (f < 0) throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(ds.name, old ? n.mid(4) : n));
        const Value& v = (old ? original : values)[static_cast<std::size_t>(f)];
        const auto numerica = old ? numeric_[k].constEnd() : numeric_[k].constFind(n.toUpper());
        p.set(numerica == numeric_[k].constEnd() ? v : numeroDaColuna(v, *numerica, n, ds.name));
    }
    q->execSQL();
}

QHash<QString, FieldType> UpdateSQL::numericColumns(const QString& statement) {
    QHash<QString, FieldType> tipos;
    static const QRegularExpression alvo(
        QStringLiteral("^\\s*(?:/\\*.*?\\*/\\s*)*(?:INSERT\\s+INTO|UPDATE)\\s+([A-Za-z_][\\w.]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = alvo.match(statement);
    if (!m.hasMatch()) return tipos;
    std::unique_ptr<Statement> colunas;
    try {
        colunas = database_.connection().driver().prepare(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(m.captured(1)));
    } catch (const DatabaseError&) {
        return tipos;  // not a table the engine can describe: values go as they are
    }
    for (int i = 0; i < colunas->columnCount(); ++i) {
        const FieldType t = colunas->columnType(i);
        if (t == FieldType::Integer || t == FieldType::Float) tipos.insert(colunas->columnName(i).toUpper(), t);
    }
    return tipos;
}

} // namespace db
