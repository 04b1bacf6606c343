#pragma once
// The bytes of one value of a text file in ISO-8859-1, as the tax authority's validator accepts them: no control
// character, no character outside ISO-8859-1, no blank at the edges.
#include <QByteArray>
#include <QStringView>
#include <string_view>

namespace data {

/// Appends the value to `linha` in ISO-8859-1:
/// - control characters (codes 0-31 and 127-159, line breaks and tabs among them) become blanks, and so does
///   the no-break blank, and `separador` when it is not a blank;
/// - a typographic character outside ISO-8859-1 takes its look-alike (curly quotes, dashes, ellipsis, "EUR" for
///   the euro sign, ligatures spelled out), an accented letter outside it its plain letter, anything else (an
///   emoji, a Greek letter) one blank;
/// - with `apara`, the blanks and control characters at both edges are then removed.
void acrescentaValorLatin1(QByteArray& linha, QStringView valor, QChar separador, bool apara);

/// The same for a value held as UTF-8 (text as a database engine hands it out).
void acrescentaValorLatin1(QByteArray& linha, std::string_view utf8, QChar separador, bool apara);

/// The value alone, by the same rules.
QByteArray valorLatin1(QStringView valor, QChar separador = QChar(), bool apara = true);

} // namespace data
