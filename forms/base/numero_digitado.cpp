/*
 * Matches the typed text against three accepted number shapes and rewrites it with a plain decimal
 * point before decimal::parse converts it.
 */
#include "forms/base/numero_digitado.h"

#include "platform/core/decimal.h"

#include <QRegularExpression>

double numeroDigitado(const QString& texto, bool* ok) {
    QString s = texto.trimmed();
    s.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    // Groups must start with 1 to 9, so "1.234" is 1234 while "0.125" falls through to the decimal
    // point form.
    static const QRegularExpression brasileiro(QStringLiteral("^[+-]?(\\d+|[1-9]\\d{0,2}(\\.\\d{3})+)?(,\\d*)?$"));
    static const QRegularExpression pontoDecimal(QStringLiteral("^[+-]?\\d+\\.\\d+$"));
    static const QRegularExpression virgulasDeMilhar(QStringLiteral("^[+-]?[1-9]\\d{0,2}(,\\d{3})+\\.\\d+$"));
    static const QRegularExpression algarismo(QStringLiteral("\\d"));
    bool lido = false;
    // The first pattern also matches an empty text, a lone sign or a lone comma, hence the demand
    // for a digit.
    if (s.contains(algarismo)) {
        if (brasileiro.match(s).hasMatch()) {
            s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            lido = true;
        } else if (pontoDecimal.match(s).hasMatch()) {
            lido = true;
        } else if (virgulasDeMilhar.match(s).hasMatch()) {
            s.remove(QLatin1Char(','));
            lido = true;
        }
    }
    bool convertido = false;
    const double v = lido ? decimal::parse(s, &convertido) : 0.0;
    if (ok) *ok = lido && convertido;
    return lido && convertido ? v : 0.0;
}
