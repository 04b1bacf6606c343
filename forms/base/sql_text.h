#pragma once
// Statement text of the search, filter and sort code: the marker lines "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */", and the quoting of names and values that go into the text.
#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace sqltext {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

/// Index of the last line that contains the marker outside string literals; -1 when there is none. A marker on
/// line 0 counts as absent.
int lastMarkerLine(const QStringList& lines, const QString& marker);
/// Whether any line contains the marker outside string literals.
bool containsMarker(const QStringList& lines, const QString& marker);

/// A field name in double quotes, a double quote inside it doubled.
QString quoteIdentifier(const QString& name);
/// A text as an SQL string literal in single quotes, every single quote inside doubled (NUL characters dropped).
QString quoteLiteral(const QString& text);

/// The date part of a date or date-time column, to compare with an ISO date literal.
QString dateOnly(const QString& operand);
/// A date column as the screens show it, dd/mm/yyyy, to match a typed pattern.
QString dateAsShown(const QString& operand);

/// How a title-click sort treats a statement without an ORDER BY marker.
enum class WhereMarker {
    AppendWhenNoOrderBy,  // append the WHERE marker whenever no ORDER BY marker was found
    AppendWhenAbsent,     // ...only when no line holds the WHERE marker at all
    Never                 // the statement always carries its markers
};

/// Re-sorts a query by one of its fields: the text from the last ORDER BY marker on is replaced by the marker
/// and "ORDER BY <field>" (followed by " <direction>" when given); the query is opened again with the values
/// its parameters had. Shows the SQL-wait cursor meanwhile.
void sortByField(db::Query& query, const QString& fieldName, WhereMarker where, const QString& direction = QString());

} // namespace sqltext
