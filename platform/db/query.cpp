#include "platform/db/query.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"

namespace db {

Query::Query(const QString& alias) : Query(Database::byAlias(alias)) {}

Query::Query(Database& database) { setDatabase(&database); }

Query::~Query() { close(); }

void Query::setSql(const QStringList& lines) {
    if (active()) close();
    lines_ = lines;
    unprepare();
    params_.rebuild(parameterNames(sqlText()));
}

void Query::addSql(const QString& line) {
    QStringList l = lines_;
    l << line;
    setSql(l);
}

Query& Query::bind(const QString& name, const Value& value) {
    paramByName(name).set(value);
    return *this;
}

void Query::prepare() {
    if (stmt_) return;
    if (!database()) throw DatabaseError(QStringLiteral("%1: No database").arg(name));
    stmt_ = database()->connection().driver().prepare(sqlText());
}

void Query::unprepare() {
    stmt_.reset();
    reading_ = false;
    fieldsOfStatement_ = false;
}

Statement& Query::bound() {
    prepare();
    stmt_->reset();
    Connection::bindByName(*stmt_, params_);
    return *stmt_;
}

void Query::execSQL() {
    if (active()) close();
    Statement& st = bound();
    while (st.step()) {
    }
    rowsAffected_ = st.changes();
    st.reset();
}

void Query::doOpen() {
    Statement& st = bound();
    if (fieldsOfStatement_ && fieldCount() == st.columnCount()) {
        // Reopened with the same prepared statement: same columns; only the types taken from values start over.
        for (int i = 0; i < st.columnCount(); ++i) fieldDef(i).type = st.columnType(i);
    } else {
        std::vector<FieldDef> defs;
        for (int i = 0; i < st.columnCount(); ++i) {
            FieldDef d;
            d.name = st.columnName(i);
            d.type = st.columnType(i);
            const NumericSize size = st.columnSize(i);
            d.precision = size.precision;
            d.scale = size.scale;
            defs.push_back(d);
        }
        defineFields(std::move(defs));
        fieldsOfStatement_ = true;
    }
    reading_ = true;
    if (!oneWay_) {
        while (fetchRow()) {
        }
    }
}

bool Query::fetchRow() {
    if (!reading_ || !stmt_) return false;
    if (!stmt_->step()) {
        reading_ = false;
        stmt_->reset();
        return false;
    }
    std::vector<Value> values;
    const int n = stmt_->columnCount();
    values.reserve(static_cast<std::size_t>(n));
    stmt_->appendRow(values);
    for (int i = 0; i < n; ++i) {
        Value& v = values[static_cast<std::size_t>(i)];
        // Columns without a declared type take the type of their first value.
        FieldDef& d = fieldDef(i);
        if (d.type == FieldType::Unknown && !v.isNull()) d.type = v.type();
        else if (d.type == FieldType::Float && v.type() == FieldType::Integer) v = Value(v.toDouble());
    }
    appendFetched(std::move(values));
    return true;
}

void Query::doClose() {
    if (stmt_) stmt_->reset();
    reading_ = false;
}

} // namespace db
