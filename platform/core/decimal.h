#pragma once
// Decimal-safe rounding, truncation and number-to-text.
//
// Amounts are held as binary doubles; every rule here starts from the shortest text that reads back as
// the same double (so 0.29 is "0.29", not 0.28999...) and works on its decimal digits. Nothing depends on
// the machine's locale.
#include <QString>
#include <string>

namespace decimal {

/// Shortest round-trip text of a double, with '.' and no exponent ("0.29", "1500.5", "-3").
std::string shortest(double value);

/// Rounds half away from zero to `places` decimals (negative places round to tens, hundreds...).
double round(double value, int places);

/// Truncates towards zero to `places` decimals.
double truncate(double value, int places);

/// Text of the value rounded half away from zero to exactly `places` decimals.
/// `decimalSep` separates the decimals; `thousandsSep` (0 for none) groups the integer digits.
QString format(double value, int places, QChar decimalSep = ',', QChar thousandsSep = QChar());

/// Text of the value truncated to exactly `places` decimals.
QString formatTruncated(double value, int places, QChar decimalSep = ',');

/// The same two texts as ASCII, for callers that write bytes (`truncated` chooses formatTruncated's rule).
std::string formatAscii(double value, int places, bool truncated, char decimalSep = ',');

/// Text of the value with as many decimals as it needs, at most `maxPlaces` (rounded), none when whole.
QString formatCompact(double value, int maxPlaces = 15, QChar decimalSep = ',');

/// Reads a decimal text with either '.' or ',' as separator; `ok` tells whether it was a finite number ("inf" and
/// "nan" are not).
double parse(const QString& text, bool* ok = nullptr);

} // namespace decimal
