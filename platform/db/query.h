#pragma once
// A dataset read by an SQL statement held as a list of lines, with named parameters.
#include "platform/db/dataset.h"
#include "platform/db/driver.h"
#include "platform/db/params.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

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
    /// For one-way reading: the columns up to and including the one named `column` get their values only when
    /// one of them is read (a row written out through visitRow needs none); none when the statement has no such
    /// column or the name is empty (the default). They read as null once the query has moved past the row.
    void setDeferredThrough(const QString& column) { deferredName_ = column; }
    /// How a column's numbers become its text when the statement hands the number over: rounded half away from
    /// zero (or truncated) to exactly `places` decimals after `separator`, as decimal::formatFixed writes them. A
    /// text is read as a decimal first; null stays null. The column reads as that text everywhere (values, rows
    /// visited), as if the statement had written it.
    struct FixedFormat {
        int places = 2;
        bool truncated = false;
        char separator = ',';
    };
    /// Gives the column of that name (any letter case) its format, from the next open on.
    void setFixedFormat(const QString& column, FixedFormat format);
    /// Walks the columns of the current row as visitor asks, each as its field's value would give it (an integer of
    /// a floating-point field as real): straight from the engine while a one-way query holds the row the engine
    /// read last, else from the values.
    void visitRow(RowVisitor& visitor);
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
    void fillDeferred(int f) const override;
    /// The value of column i of the engine's row, typed as fetchRow types it (the field takes the type of its
    /// first value when it has none).
    Value columnValue(int i);
    bool fetchDeferred();
    /// Whether the statement stands on the current row (one-way reading, the row read last).
    bool engineHoldsRow() const;
    QString deferredName_;
    QHash<QString, FixedFormat> formatsByName_;    // by upper-case column name
    std::vector<std::optional<FixedFormat>> formats_;  // by column, resolved at open
    /// The value of column i as its format writes it.
    Value formatted(int i, const Value& raw) const;
    int deferredEnd_ = 0;      // columns [0, deferredEnd_) of the current row are made when read
    mutable std::vector<bool> made_;  // of them, those made so far
};

} // namespace db
