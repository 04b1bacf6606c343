/*
 * Writes one row of a dataset back through a statement for each kind of change. For a change or
 * deletion, apply first compares the stored row with the original values, then binds and executes;
 * a row that went or differs ends in refuse, which throws. Prepared queries are kept in slots,
 * each with the text it was built from and the numeric columns of the table it writes. bind reads
 * that slot's column types, so prepared must have run for the same slot first.
 */
#include "platform/db/update_sql.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

#include "platform/core/decimal.h"

#include <QRegularExpression>
#include <cmath>

namespace db {

namespace {
// Insert, modify and delete take slots 0, 1 and 2 of the arrays; the fetch statement takes the
// last.
constexpr int kFetch = 3;

bool hasText(const QStringList& text) { return !text.join(QString()).trimmed().isEmpty(); }

// Whether the database holds the same value: it stores no empty text, so an empty text and null are one value.
bool mesmoGuardado(const Value& a, const Value& b) {
    // Blanks alone are not empty here, so a text of two spaces against null counts as a change.
    auto vazio = [](const Value& v) { return v.isNull() || (v.type() == FieldType::Text && v.toString().isEmpty()); };
    if (vazio(a) || vazio(b)) return vazio(a) && vazio(b);
    return a == b;
}

// The value as the column of that declared numeric type stores it: a text is read as a decimal number (either
// separator); one that is none is refused naming the field.
Value numeroDaColuna(const Value& v, FieldType tipo, const QString& campo, const QString& dataset) {
    if (v.type() != FieldType::Text) return v;
    const QString texto = v.toString().trimmed();
    // A numeric field left blank goes to the database as null instead of being refused.
    if (texto.isEmpty()) return Value();
    bool ok = false;
    const double d = decimal::parse(texto, &ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("%1: O valor '%2' do campo %3 não é um número válido.").arg(dataset, texto, campo));
    // A whole number for an integer column is bound as an integer, so "12" gives 12 while "12.5"
    // stays a float. The limit lies just under 2^53, below which a double holds integers exactly
    // and the cast loses nothing.
    if (tipo == FieldType::Integer && d == std::trunc(d) && std::fabs(d) < 9e15) return Value(static_cast<std::int64_t>(d));
    return Value(d);
}

} // namespace

UpdateSQL::UpdateSQL(const QString& alias) : database_(Database::byAlias(alias)) {}
UpdateSQL::UpdateSQL(Database& database) : database_(database) {}
UpdateSQL::~UpdateSQL() = default;

Query& UpdateSQL::prepared(int k, const QStringList& text) {
    auto& q = queries_[k];
    // The statement lists are public and may change between calls, so a slot is rebuilt when its
    // text differs. That destroys the slot's earlier Query and any reference to it.
    if (!q || prepared_[k] != text) {
        q = std::make_unique<Query>(database_);
        q->setSql(text);
        prepared_[k] = text;
        numeric_[k] = numericColumns(q->sqlText());
    }
    return *q;
}

void UpdateSQL::bind(Query& q, int k, Dataset& ds, const std::vector<Value>& values, const std::vector<Value>& original) {
    // Null for the three writing statements and for a dataset that is not a query; parameters then
    // come from the fields alone.
    auto* propria = k == kFetch ? dynamic_cast<Query*>(&ds) : nullptr;
    for (Param& p : q.params()) {
        QString n = p.name;
        bool old = n.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
        if (const Param* daConsulta = propria && !old ? propria->params().find(n) : nullptr) {
            p.set(daConsulta->value);
            continue;
        }
        int f = ds.fieldIndex(old ? n.mid(4) : n);
        if (f < 0) throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(ds.name, old ? n.mid(4) : n));
        const Value& v = (old ? original : values)[static_cast<std::size_t>(f)];
        // OLD_ values are bound just as they were read, without conversion. The others are
        // converted when the parameter bears the name of a numeric column: OLD_PRICE takes PRICE
        // from the original row untouched, PRICE takes the new value as a number.
        const auto numerica = old ? numeric_[k].constEnd() : numeric_[k].constFind(n.toUpper());
        p.set(numerica == numeric_[k].constEnd() ? v : numeroDaColuna(v, *numerica, n, ds.name));
    }
}

void UpdateSQL::refuse(Dataset& ds, bool deleted, std::vector<RecordChanged::Change> changes) {
    // The text is made before the list of changes is moved into the exception.
    const QString text = describeChange ? describeChange(ds, deleted, changes) : describeRecordChanged(deleted, changes);
    throw RecordChanged(text, &ds, deleted, std::move(changes));
}

std::optional<std::vector<std::pair<int, Value>>> UpdateSQL::fetchRow(Dataset& ds, const std::vector<Value>& original) {
    std::vector<std::pair<int, Value>> row;
    // An empty list, not nullopt: nullopt means that the row is gone.
    if (!hasText(fetchRowSQL)) return row;
    Query& q = prepared(kFetch, fetchRowSQL);
    q.close();
    bind(q, kFetch, ds, original, original);
    q.open();
    // Closes the cached query on every way out, also when an unknown column or a failed read
    // throws.
    struct Close {
        Query& q;
        ~Close() { q.close(); }
    } close{q};
    if (q.isEmpty()) return std::nullopt;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const int f = ds.fieldIndex(q.fieldDef(i).name);
        if (f < 0) throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(ds.name, q.fieldDef(i).name));
        row.emplace_back(f, ds.fieldDef(f).read(q.value(i)));
    }
    return row;
}

void UpdateSQL::checkRow(Dataset& ds, const std::vector<Value>& original) {
    if (!hasText(fetchRowSQL)) return;
    const auto now = fetchRow(ds, original);
    if (!now) refuse(ds, true, {});
    std::vector<RecordChanged::Change> changes;
    for (const auto& [f, v] : *now) {
        const QString& campo = ds.fieldDef(f).name;
        if (!guardedFields.isEmpty() && !guardedFields.contains(campo, Qt::CaseInsensitive)) continue;
        const Value& before = original[static_cast<std::size_t>(f)];
        if (!mesmoGuardado(before, v)) changes.push_back({campo, before, v});
    }
    if (!changes.empty()) refuse(ds, false, std::move(changes));
}

void UpdateSQL::apply(Dataset::UpdateStatus kind, Dataset& ds, const std::vector<Value>& values,
                      const std::vector<Value>& original) {
    if (kind == Dataset::UpdateStatus::Unmodified) return;
    int k = kind == Dataset::UpdateStatus::Inserted ? 0 : kind == Dataset::UpdateStatus::Modified ? 1 : 2;
    const QStringList& text = k == 0 ? insertSQL : k == 1 ? modifySQL : deleteSQL;
    if (!hasText(text)) throw DatabaseError(QStringLiteral("%1: No SQL statement to apply this change").arg(ds.name));
    // An inserted row has no stored predecessor to compare with.
    if (k != 0) checkRow(ds, original);
    Query& q = prepared(k, text);
    bind(q, k, ds, values, original);
    q.execSQL();
    // A change or deletion that met no row: the row went since it was read.
    if (k != 0 && q.rowsAffected() == 0) refuse(ds, true, {});
}

QHash<QString, FieldType> UpdateSQL::numericColumns(const QString& statement) {
    QHash<QString, FieldType> tipos;
    // Leading block comments are skipped and the table name may hold dots: "UPDATE main.ITEMS SET
    // ..." gives main.ITEMS. Deletes, selects and quoted names do not match, so their values are
    // bound unconverted.
    static const QRegularExpression alvo(
        QStringLiteral("^\\s*(?:/\\*.*?\\*/\\s*)*(?:INSERT\\s+INTO|UPDATE)\\s+([A-Za-z_][\\w.]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = alvo.match(statement);
    if (!m.hasMatch()) return tipos;
    std::unique_ptr<Statement> colunas;
    try {
        // The condition admits no row; the statement is prepared just to learn the columns' names
        // and types.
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
