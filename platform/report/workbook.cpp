/*
 * Gives a sheet's rows and values the form a spreadsheet writer needs: a row by number, the serial
 * of a date, a number format and a plain text. A writer reads rows through Sheet::row and asks
 * cellNumberFormat how a value shows. It then takes excelSerial for dates, and cellText for what
 * is no number or has no serial.
 */
#include "platform/report/workbook.h"

namespace report {

const std::vector<db::Value>& Sheet::row(int r, std::vector<db::Value>& scratch) const {
    if (r < int(rows.size())) return rows[size_t(r)];
    // The caller's buffer is reused, so a made row holds only until the next call with that
    // buffer.
    scratch.clear();
    makeRow(r - int(rows.size()), scratch);
    return scratch;
}

const MergedCells* Sheet::mergeAt(int r, int c) const {
    for (const MergedCells& m : merged)
        if (m.row == r && m.firstColumn == c) return &m;
    return nullptr;
}

std::optional<double> excelSerial(const QDateTime& dt) {
    // The spreadsheet programs count 1900 as a leap year: 1 is 01/01/1900, 59 is 28/02/1900, 60 stands for a
    // 29/02/1900 that never was and 61 is 01/03/1900. Nothing before 1900 or after 9999 has a serial.
    static const QDate epoch(1899, 12, 30);
    static const QDate first(1900, 1, 1);
    static const QDate leapDay(1900, 3, 1);
    const QDate d = dt.date();
    if (!d.isValid() || d < first || d.year() > 9999) return std::nullopt;
    // 01/01/1900 lies 2 days after the epoch and gives 1; 28/02/1900 lies 60 after and gives 59;
    // 01/03/1900 keeps its 61, so 60 is never returned.
    const double days = double(epoch.daysTo(d)) - (d < leapDay ? 1 : 0);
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
    switch (v.type()) {
    case db::FieldType::Blob: return QString();
    case db::FieldType::Date:
    case db::FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default: return v.toString();
    }
}

} // namespace report
