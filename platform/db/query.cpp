#include "platform/db/query.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"

#include "platform/core/decimal.h"
#include "platform/core/decimal_fixo.h"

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

void Query::setFixedFormat(const QString& column, FixedFormat format) {
    formatsByName_.insert(column.toUpper(), format);
}

namespace {

// A number of a column with a fixed format: a text is read as a decimal (0 when it is none).
double numeroDoTexto(std::string_view utf8) {
    return decimal::parse(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// The text of a number by a column's fixed format, into `out` (decimal::kTextoFixoMaximo bytes); its length.
template <class Numero>
std::size_t textoFixo(const Query::FixedFormat& f, Numero v, char* out) {
    return decimal::formatFixed(v, f.places, f.truncated, f.separator, out);
}

} // namespace

namespace {

// Passes the engine's columns on typed as the dataset types its values; a column with a fixed format passes its
// text.
class TypedVisitor : public RowVisitor {
public:
    using Formats = std::vector<std::optional<Query::FixedFormat>>;
    TypedVisitor(Dataset& ds, const Formats& formats, RowVisitor& to) : ds_(ds), formats_(formats), to_(to) {}
    bool null(int i) override { return to_.null(i); }
    bool integer(int i, std::int64_t v) override {
        if (const auto& f = formats_[static_cast<std::size_t>(i)])
            return texto(i, textoFixo(*f, v, texto_));
        FieldDef& d = ds_.fieldDef(i);
        d.noteValueType(FieldType::Integer);
        if (d.type == FieldType::Float) return to_.real(i, static_cast<double>(v));
        return to_.integer(i, v);
    }
    bool real(int i, double v) override {
        if (const auto& f = formats_[static_cast<std::size_t>(i)])
            return texto(i, textoFixo(*f, v, texto_));
        ds_.fieldDef(i).noteValueType(FieldType::Float);
        return to_.real(i, v);
    }
    bool text(int i, std::string_view utf8) override {
        if (formats_[static_cast<std::size_t>(i)]) return real(i, numeroDoTexto(utf8));
        ds_.fieldDef(i).noteValueType(FieldType::Text);
        return to_.text(i, utf8);
    }
    bool value(int i, const Value& v) override {
        if (formats_[static_cast<std::size_t>(i)] && !v.isNull())
            return text(i, v.toSqlText().toStdString());
        return to_.value(i, ds_.fieldDef(i).read(v));
    }

private:
    bool texto(int i, std::size_t n) { return to_.text(i, std::string_view(texto_, n)); }

    Dataset& ds_;
    const Formats& formats_;
    RowVisitor& to_;
    char texto_[decimal::kTextoFixoMaximo];
};

} // namespace

Value Query::formatted(int i, const Value& raw) const {
    const auto& f = formats_[static_cast<std::size_t>(i)];
    if (!f || raw.isNull()) return raw;
    char texto[decimal::kTextoFixoMaximo];
    std::size_t n = 0;
    if (raw.type() == FieldType::Integer || raw.type() == FieldType::Boolean)
        n = textoFixo(*f, static_cast<std::int64_t>(raw.toInt()), texto);
    else if (raw.type() == FieldType::Float)
        n = textoFixo(*f, raw.toDouble(), texto);
    else
        n = textoFixo(*f, numeroDoTexto(raw.toSqlText().toStdString()), texto);
    return Value(QString::fromLatin1(texto, static_cast<qsizetype>(n)));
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
        for (int i = 0; i < st.columnCount(); ++i) {
            fieldDef(i).type = st.columnType(i);
            fieldDef(i).typeOfValues = false;
        }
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
    formats_.assign(static_cast<std::size_t>(fieldCount()), std::nullopt);
    for (int i = 0; i < fieldCount() && !formatsByName_.isEmpty(); ++i) {
        const auto f = formatsByName_.constFind(fieldDef(i).name.toUpper());
        if (f == formatsByName_.constEnd()) continue;
        formats_[static_cast<std::size_t>(i)] = *f;
        fieldDef(i).type = FieldType::Text;
    }
    deferredEnd_ = oneWay_ && !deferredName_.isEmpty() ? fieldIndex(deferredName_) + 1 : 0;
    deferred_ = false;
    reading_ = true;
    if (!oneWay_) {
        while (fetchRow()) {
        }
    }
}

bool Query::fetchRow() {
    if (deferredEnd_ > 0) return fetchDeferred();
    if (!reading_ || !stmt_) return false;
    if (!stmt_->step()) {
        reading_ = false;
        stmt_->reset();
        storeComplete();
        return false;
    }
    if (!oneWay_) {
        // Kept compact: the cells go from the engine's row to the store, typed as below, without a value each.
        auto writer = beginStoredRow();
        TypedVisitor typed(*this, formats_, writer);
        stmt_->visitRow(typed);
        endStoredRow();
        return true;
    }
    std::vector<Value> values;
    const int n = stmt_->columnCount();
    values.reserve(static_cast<std::size_t>(n));
    stmt_->appendRow(values);
    for (int i = 0; i < n; ++i) {
        Value& v = values[static_cast<std::size_t>(i)];
        if (formats_[static_cast<std::size_t>(i)]) {
            v = formatted(i, v);
            continue;
        }
        // Columns without a declared type take the type of their values (see FieldDef::read).
        v = fieldDef(i).read(std::move(v));
    }
    appendFetched(std::move(values));
    return true;
}

void Query::doClose() {
    if (stmt_) stmt_->reset();
    reading_ = false;
    deferred_ = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Rows read without values for the columns written out

Value Query::columnValue(int i) {
    if (formats_[static_cast<std::size_t>(i)]) return formatted(i, stmt_->column(i));
    // Columns without a declared type take the type of their values (see FieldDef::read).
    return fieldDef(i).read(stmt_->column(i));
}

bool Query::engineHoldsRow() const {
    return oneWay_ && reading_ && stmt_ && state() == State::Browse && !eof() && recNo() >= 0 &&
           recNo() == static_cast<int>(rows_.size()) - 1;
}

bool Query::fetchDeferred() {
    deferred_ = false;
    if (!reading_ || !stmt_) return false;
    // Not reading until the step succeeds: a failed step leaves no row on the statement.
    reading_ = false;
    if (!stmt_->step()) {
        stmt_->reset();
        return false;
    }
    reading_ = true;
    const int n = stmt_->columnCount();
    std::vector<Value> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A deferred column is read now only while its field has no type yet, so that it takes the type of its
        // first value as when every value is made.
        if (i >= deferredEnd_ || fieldDef(i).type == FieldType::Unknown)
            values[static_cast<std::size_t>(i)] = columnValue(i);
    }
    appendFetched(std::move(values));
    made_.assign(static_cast<std::size_t>(deferredEnd_), false);
    deferred_ = true;
    return true;
}

void Query::fillDeferred(int f) const {
    if (f >= deferredEnd_ || made_[static_cast<std::size_t>(f)]) return;
    if (!engineHoldsRow()) {
        deferred_ = false;
        return;
    }
    auto* self = const_cast<Query*>(this);
    self->rows_.back().values[static_cast<std::size_t>(f)] = self->columnValue(f);
    made_[static_cast<std::size_t>(f)] = true;
}

void Query::visitRow(RowVisitor& visitor) {
    if (engineHoldsRow()) {
        TypedVisitor typed(*this, formats_, visitor);
        stmt_->visitRow(typed);
        return;
    }
    for (int i = 0; i < fieldCount(); ++i)
        if (!visitor.value(i, value(i))) return;
}

} // namespace db
