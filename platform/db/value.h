#pragma once
// A typed value of a field or parameter, with SQL null.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <variant>

namespace db {

enum class FieldType { Unknown, Integer, Float, Text, Date, DateTime, Blob, Boolean };

class Value {
public:
    Value() = default;  // null
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const QDate& v);
    Value(const QDateTime& v);
    Value(const QByteArray& v) : v_(v) {}

    static Value null() { return Value(); }
    /// Converts a QVariant (invalid or null gives null).
    static Value fromVariant(const QVariant& v);

    FieldType type() const;
    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNumeric() const { return type() == FieldType::Integer || type() == FieldType::Float; }

    std::int64_t toInt() const;
    double toDouble() const;
    bool toBool() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QByteArray toBlob() const;
    /// Display text: numbers with a decimal comma and no grouping, dates "dd/mm/yyyy"
    /// (date-times add " hh:mm:ss" when the time is not midnight), null as empty text.
    QString toString() const;
    /// Text the database stores: numbers with '.', dates ISO-8601.
    QString toSqlText() const;
    QVariant toVariant() const;

    /// Converts to the given field type (text is parsed); used when a value is stored in a typed field.
    Value convertedTo(FieldType type) const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    struct DateTag { QDate d; bool operator==(const DateTag& o) const { return d == o.d; } };
    std::variant<std::monostate, std::int64_t, double, bool, QString, DateTag, QDateTime, QByteArray> v_;
};

/// Parses 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM:SS[.zzz]', 'YYYY-MM-DDTHH:MM:SS' or 'dd/mm/yyyy[ hh:mm:ss]'.
QDateTime parseDateTime(const QString& text);

} // namespace db
