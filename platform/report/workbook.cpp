#include "platform/report/workbook.h"

namespace report {

double excelSerial(const QDateTime& dt) {
    static const QDate epoch(1899, 12, 30);
    const double days = double(epoch.daysTo(dt.date()));
    const QTime t = dt.time();
    const double secs = t.isValid() ? double(t.msecsSinceStartOfDay()) / 1000.0 : 0.0;
    return days + secs / 86400.0;
}

QString cellNumberFormat(const db::Value& v, const SheetColumn* column) {
    switch (v.type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float: return column ? column->numberFormat : QString();
    case db::FieldType::Date: return QStringLiteral("dd/mm/yyyy");
    case db::FieldType::DateTime:
        return v.toDateTime().time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:mm:ss");
    default: return QString();
    }
}

QString cellText(const db::Value& v) {
    if (v.type() == db::FieldType::Blob) return QString();
    return v.toString();
}

} // namespace report
