#pragma once
// A dataset read by an SQL statement held as a list of lines, with named parameters.
#include "platform/db/dataset.h"
#include "platform/db/driver.h"
#include "platform/db/params.h"

#include <QStringList>
#include <memory>

namespace db {

class Query : public Dataset {
public:
    /// A query on the database registered under the alias (resolved now).
    explicit Query(const QString& alias = QStringLiteral("Data_Base"));
    explicit Query(Database& database);
    ~Query() override;

    QStringList sql() const { return lines_; }
    QString sqlText() const { return lines_.join('\n'); }
    /// Replaces the statement; parameters of names that stay keep their values.
    void setSql(const QStringList& lines);
    void setSql(const QString& text) { setSql(text.split('\n')); }
    void addSql(const QString& line);
    void clearSql() { setSql(QStringList()); }

    Params& params() { return params_; }
    Param& paramByName(const QString& name) { return params_.byName(name); }
    /// Shorthand: sets the value of a parameter.
    Query& bind(const QString& name, const Value& value);

    /// Reads rows one at a time, keeping only the current one (for long reports and files).
    void setUniDirectional(bool on) { oneWay_ = on; }
    /// Prepares the statement once; later opens and executions reuse it until the text changes.
    void prepare();
    void unprepare();
    /// Runs a statement that returns no rows.
    void execSQL();
    std::int64_t rowsAffected() const { return rowsAffected_; }

protected:
    void doOpen() override;
    void doClose() override;
    bool fetchRow() override;

private:
    Statement& bound();

    QStringList lines_;
    Params params_;
    std::unique_ptr<Statement> stmt_;
    std::int64_t rowsAffected_ = 0;
    bool reading_ = false;
    bool fieldsOfStatement_ = false;  // the fields were defined from the prepared statement
};

} // namespace db
