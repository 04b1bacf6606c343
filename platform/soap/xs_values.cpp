/*
 * Converts xs:dateTime and xs:decimal texts to held values and back; a reader stores its result
 * only after the text passes, so a failed read keeps the earlier value.
 */
#include "platform/soap/xs_values.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace soap {

bool TXSDateTime::XSToNative(const QString& text) {
    QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!value.isValid()) return false;
    FValue = value;
    return true;
}

QString TXSDateTime::NativeToXS() const {
    if (!FValue.isValid()) return {};
    QString text = FValue.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (FValue.timeSpec() == Qt::UTC) return text + QLatin1Char('Z');
    if (FValue.timeSpec() == Qt::OffsetFromUTC) {
        const int offset = FValue.offsetFromUtc();
        // The sign is taken off before dividing: -12600 seconds gives 210 minutes, written as
        // -03:30.
        const int minutes = (offset < 0 ? -offset : offset) / 60;
        text += QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return text;
}

bool TXSDecimal::XSToNative(const QString& text) {
    // "5." and ".5" pass; a lone "." and an exponent do not.
    static const QRegularExpression lexical(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!lexical.match(trimmed).hasMatch()) return false;
    FText = trimmed;
    return true;
}

} // namespace soap
