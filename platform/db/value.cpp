/*
 * Converts a typed value to and from Qt variants, display text and the text the database stores.
 * The accessors switch on the variant's index, which follows the order of its alternatives in the
 * header: 0 null, 1 integer, 2 float, 3 boolean, 4 text, 5 date, 6 date-time, 7 blob. Reordering
 * those alternatives means changing each switch here. A value with no meaning in the wanted type
 * gives zero, false, an invalid date or empty text instead of an error.
 */
#include "platform/db/value.h"

#include "platform/core/decimal.h"

namespace db {

Value::Value(const QDate& v) {
    // An invalid date leaves the variant in its first alternative, null, so a date held here is a
    // valid one.
    if (v.isValid()) v_ = DateTag{v};
}

Value::Value(const QDateTime& v) {
    if (v.isValid()) v_ = v;
}

Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Value();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return Value(static_cast<std::int64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    case QMetaType::QByteArray:
        return Value(v.toByteArray());
    default:
        // Types without a case of their own are kept as the text QVariant makes of them.
        return Value(v.toString());
    }
}

FieldType Value::type() const {
    switch (v_.index()) {
    case 1: return FieldType::Integer;
    case 2: return FieldType::Float;
    case 3: return FieldType::Boolean;
    case 4: return FieldType::Text;
    case 5: return FieldType::Date;
    case 6: return FieldType::DateTime;
    case 7: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

std::int64_t Value::toInt() const {
    switch (v_.index()) {
    case 1: return std::get<1>(v_);
    // Rounded before the cast, which alone would cut the fraction: 2.7 gives 3, not 2.
    case 2: return static_cast<std::int64_t>(decimal::round(std::get<2>(v_), 0));
    case 3: return std::get<3>(v_) ? 1 : 0;
    case 4: {
        bool ok = false;
        double d = decimal::parse(std::get<4>(v_), &ok);
        // Text that is no number gives 0, the same as a real zero; a caller that must tell them
        // apart has to test the text first.
        return ok ? static_cast<std::int64_t>(decimal::round(d, 0)) : 0;
    }
    default: return 0;
    }
}

double Value::toDouble() const {
    switch (v_.index()) {
    case 1: return static_cast<double>(std::get<1>(v_));
    case 2: return std::get<2>(v_);
    case 3: return std::get<3>(v_) ? 1.0 : 0.0;
    case 4: return decimal::parse(std::get<4>(v_));
    default: return 0.0;
    }
}

bool Value::toBool() const {
    switch (v_.index()) {
    case 1: return std::get<1>(v_) != 0;
    case 2: return std::get<2>(v_) != 0.0;
    case 3: return std::get<3>(v_);
    case 4: {
        QString s = std::get<4>(v_).trimmed().toUpper();
        // Letter case and outer blanks do not matter. Any other text is false, so the text "2" is
        // false although the number 2 is true.
        return s == "1" || s == "T" || s == "TRUE" || s == "S" || s == "Y";
    }
    default: return false;
    }
}

QDate Value::toDate() const {
    switch (v_.index()) {
    case 5: return std::get<5>(v_).d;
    case 6: return std::get<6>(v_).date();
    case 4: return parseDateTime(std::get<4>(v_)).date();
    default: return QDate();
    }
}

QDateTime Value::toDateTime() const {
    switch (v_.index()) {
    // A date stands for midnight of its day, which is what lets operator== compare it with a
    // date-time.
    case 5: return QDateTime(std::get<5>(v_).d, QTime(0, 0));
    case 6: return std::get<6>(v_);
    case 4: return parseDateTime(std::get<4>(v_));
    default: return QDateTime();
    }
}

QByteArray Value::toBlob() const {
    switch (v_.index()) {
    case 7: return std::get<7>(v_);
    case 0: return QByteArray();
    // Other types give the UTF-8 bytes of their database text, so the float 2.5 becomes the three
    // bytes "2.5".
    default: return toSqlText().toUtf8();
    }
}

QString Value::toString() const {
    switch (v_.index()) {
    case 1: return QString::number(std::get<1>(v_));
    case 2: return decimal::formatCompact(std::get<2>(v_), 15, ',');
    case 3: return std::get<3>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case 4: return std::get<4>(v_);
    case 5: return std::get<5>(v_).d.toString(QStringLiteral("dd/MM/yyyy"));
    case 6: {
        const QDateTime& dt = std::get<6>(v_);
        // A date-time at exactly midnight reads like a plain date, so this text does not tell the
        // two types apart.
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case 7: return QString::fromUtf8(std::get<7>(v_));
    default: return QString();
    }
}

QString Value::toSqlText() const {
    switch (v_.index()) {
    case 2: return QString::fromStdString(decimal::shortest(std::get<2>(v_)));
    case 3: return std::get<3>(v_) ? QStringLiteral("1") : QStringLiteral("0");
    case 5: return std::get<5>(v_).d.toString(Qt::ISODate);
    // Milliseconds are not written: 10:20:30.500 is stored as 10:20:30.
    case 6: return std::get<6>(v_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Integers, text, blobs and null read the same in display and in the database.
    default: return toString();
    }
}

QVariant Value::toVariant() const {
    switch (v_.index()) {
    case 1: return QVariant::fromValue<qlonglong>(std::get<1>(v_));
    case 2: return std::get<2>(v_);
    case 3: return std::get<3>(v_);
    case 4: return std::get<4>(v_);
    case 5: return std::get<5>(v_).d;
    case 6: return std::get<6>(v_);
    case 7: return std::get<7>(v_);
    default: return QVariant();
    }
}

Value Value::convertedTo(FieldType t) const {
    // Null stays null whatever the target type; it does not turn into 0, false or empty text.
    if (isNull() || t == FieldType::Unknown || t == type()) return *this;
    switch (t) {
    case FieldType::Integer: {
        // Blank text means no value. Without this test toInt would turn it into 0.
        if (type() == FieldType::Text && std::get<4>(v_).trimmed().isEmpty()) return Value();
        return Value(toInt());
    }
    case FieldType::Float: {
        if (type() == FieldType::Text && std::get<4>(v_).trimmed().isEmpty()) return Value();
        return Value(toDouble());
    }
    case FieldType::Boolean: return Value(toBool());
    // A float takes its database form, so 2.5 becomes "2.5" and not the "2,5" of the display text.
    case FieldType::Text: return Value(type() == FieldType::Float ? toSqlText() : toString());
    // Text that holds no date gives an invalid QDate, which the constructor turns into null.
    case FieldType::Date: return Value(toDate());
    case FieldType::DateTime: return Value(toDateTime());
    case FieldType::Blob: return Value(toBlob());
    default: return *this;
    }
}

bool Value::operator==(const Value& o) const {
    // Integer and float meet as doubles, so 5 equals 5.0.
    if (isNumeric() && o.isNumeric()) return toDouble() == o.toDouble();
    // A date equals a date-time at midnight of the same day, and differs from one at any other
    // time.
    if ((type() == FieldType::Date || type() == FieldType::DateTime) &&
        (o.type() == FieldType::Date || o.type() == FieldType::DateTime))
        return toDateTime() == o.toDateTime();
    // The variant's own comparison needs the same alternative on both sides: the text "5" differs
    // from the number 5. Two nulls are equal here, unlike in SQL.
    return v_ == o.v_;
}

QDateTime parseDateTime(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return QDateTime();
    // Fast path for the ISO forms the database stores ('yyyy-MM-dd' and 'yyyy-MM-dd HH:mm:ss'): grids read
    // them row by row, and the format parser below costs tens of microseconds per value.
    auto digits = [&s](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = s[i];
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c.unicode() - '0');
        }
        return v;
    };
    // The length is tested first, so each index read here and in the digits calls lies inside the
    // text.
    if ((s.size() == 10 || (s.size() == 19 && s[10] == ' ' && s[13] == ':' && s[16] == ':')) && s[4] == '-' &&
        s[7] == '-') {
        const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
        // A valid date is not proof enough: digits gives -1 for a non-digit, and QDate accepts -1
        // as a year. A text refused here or at the time check still goes through the formats
        // below.
        if (d.isValid() && digits(0, 4) >= 0 && digits(5, 2) >= 0 && digits(8, 2) >= 0) {
            if (s.size() == 10) return QDateTime(d, QTime(0, 0));
            const QTime t(digits(11, 2), digits(14, 2), digits(17, 2));
            if (t.isValid() && digits(11, 2) >= 0 && digits(14, 2) >= 0 && digits(17, 2) >= 0) return QDateTime(d, t);
        }
    }
    // A format must match the whole text, so a short one cannot accept the start of a longer text.
    // With slashes the day comes first: "03/04/2024" is 3 April.
    static const char* formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                    "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm",
                                    "dd/MM/yyyy"};
    for (const char* f : formats) {
        QString fmt = QString::fromLatin1(f);
        if (fmt.contains('H')) {
            QDateTime dt = QDateTime::fromString(s, fmt);
            if (dt.isValid()) return dt;
        } else {
            QDate d = QDate::fromString(s, fmt);
            if (d.isValid()) return QDateTime(d, QTime(0, 0));
        }
    }
    return QDateTime();
}

} // namespace db
