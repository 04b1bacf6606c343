/*
 * Turns a dataset value into display text, with the value's type deciding how the format is read.
 * Numbers take their decimal places and grouping from the pattern, dates have it translated to
 * Qt's letters, and other types ignore it.
 */
#include "platform/report/value_format.h"

#include "platform/core/decimal.h"

namespace report {

namespace {

bool isNumericFormat(const QString& f) {
    if (f.isEmpty()) return false;
    for (QChar c : f)
        if (c != '#' && c != '0' && c != ',' && c != '.') return false;
    // A pattern of separators alone, such as ",.", is refused: it needs a digit placeholder.
    return f.contains('0') || f.contains('#');
}

QString dateFormat(const QString& f) {
    // Delphi "mm" after "hh" means minutes; in a date it means the month. Formats of this module are
    // "dd/mm/yyyy" and "dd/mm/yyyy hh:nn:ss".
    QString q = f;
    // "nn" is parked as "§" because, turned into "mm" at once, the next step would make it "MM", a
    // month.
    q.replace(QStringLiteral("nn"), QStringLiteral("§"));
    q.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    q.replace(QStringLiteral("§"), QStringLiteral("mm"));
    return q;
}

} // namespace

int formatDecimals(const QString& f) {
    if (!isNumericFormat(f)) return -1;
    const int dot = f.indexOf('.');
    // "#,0.00" has 6 characters and its dot at index 3, giving 6 - 3 - 1 = 2 places.
    return dot < 0 ? 0 : int(f.size() - dot - 1);
}

QString formatValue(const db::Value& value, const QString& displayFormat) {
    if (value.isNull()) return QString();
    if (displayFormat.isEmpty()) return value.toString();
    if (value.isNumeric()) {
        const int places = formatDecimals(displayFormat);
        if (places < 0) return value.toString();
        const int dot = displayFormat.indexOf('.');
        // Only a comma before the dot asks for grouping.
        const bool grouped = displayFormat.left(dot < 0 ? displayFormat.size() : dot).contains(',');
        return decimal::format(value.toDouble(), places, ',', grouped ? QChar('.') : QChar());
    }
    if (value.type() == db::FieldType::Date || value.type() == db::FieldType::DateTime)
        return value.toDateTime().toString(dateFormat(displayFormat));
    return value.toString();
}

} // namespace report
