/*
 * Turns doubles into rounded or cut decimals, and typed text back into doubles. The work is done
 * on decimal digits: decompose takes the shortest text that reads back as the same double, scaled
 * adds or drops digits, and withPoint or fromScaled makes text or a number of the result. So 1.005
 * to 2 places gives 1.01, although its binary value lies slightly below 1.005. textoCurto repeats
 * this path in fixed buffers for formatAscii, so a change to the rounding must be made in both.
 */
#include "platform/core/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace decimal {
namespace {

// value = (neg ? -1 : 1) * digits * 10^exp, digits a string of decimal digits without leading zeros.
struct Digits {
    bool neg = false;
    std::string digits;
    int exp = 0;
};

// Zero and values that are not finite become "0" without a sign. 0.05 is collected as "005" with
// exp -2, then stripped to "5".
Digits decompose(double value) {
    Digits d;
    if (!std::isfinite(value) || value == 0.0) {
        d.digits = "0";
        return d;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, res.ptr);
    std::size_t i = 0;
    if (s[0] == '-') {
        d.neg = true;
        i = 1;
    }
    int exp = 0;
    bool afterPoint = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.') {
            afterPoint = true;
        } else if (c == 'e' || c == 'E') {
            // The written exponent adds to the decimals already counted: "1.5e-07" has digits "15"
            // and exp -1, then -8.
            exp += std::atoi(s.c_str() + i + 1);
            break;
        } else {
            d.digits.push_back(c);
            if (afterPoint) --exp;
        }
    }
    std::size_t nz = d.digits.find_first_not_of('0');
    d.digits = nz == std::string::npos ? "0" : d.digits.substr(nz);
    d.exp = exp;
    return d;
}

// Magnitude scaled to `places` decimals as an integer digit string; `roundUp` decides on the dropped digits.
std::string scaled(const Digits& d, int places, bool roundHalfUp) {
    // A shift of zero or more appends zeros: 12.5 to 2 places has exp -1, so shift 1 turns "125"
    // into "1250". A negative shift is the number of digits to drop.
    int shift = d.exp + places;  // digits * 10^shift
    if (shift >= 0) {
        if (d.digits == "0") return "0";
        return d.digits + std::string(static_cast<std::size_t>(shift), '0');
    }
    std::size_t drop = static_cast<std::size_t>(-shift);
    std::string keep;
    char firstDropped = '0';
    // When nothing is kept, the first dropped digit is a stored one only if drop equals the
    // length: 0.5 to 0 places sees '5' and becomes 1, while 0.05 drops two positions and sees the
    // implied '0'.
    if (drop >= d.digits.size()) {
        keep = "0";
        if (drop == d.digits.size()) firstDropped = d.digits[0];
    } else {
        keep = d.digits.substr(0, d.digits.size() - drop);
        firstDropped = d.digits[d.digits.size() - drop];
    }
    // Only the magnitude is seen here, so halves go away from zero. 9.99 to 1 place keeps "99";
    // both nines turn to '0', i reaches -1 and a '1' goes in front, giving "100", that is 10.0.
    if (roundHalfUp && firstDropped >= '5') {
        int i = static_cast<int>(keep.size()) - 1;
        while (i >= 0 && keep[static_cast<std::size_t>(i)] == '9') {
            keep[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            keep.insert(keep.begin(), '1');
        else
            ++keep[static_cast<std::size_t>(i)];
    }
    std::size_t nz = keep.find_first_not_of('0');
    return nz == std::string::npos ? "0" : keep.substr(nz);
}

std::string withPoint(const std::string& mag, int places, char sep, char thousands) {
    std::string m = mag;
    // Pads until one digit is left ahead of the separator: "5" with 2 places becomes "005", then
    // "0" and "05".
    if (places > 0 && m.size() <= static_cast<std::size_t>(places))
        m.insert(0, static_cast<std::size_t>(places) + 1 - m.size(), '0');
    std::string intPart = places > 0 ? m.substr(0, m.size() - static_cast<std::size_t>(places)) : m;
    std::string frac = places > 0 ? m.substr(m.size() - static_cast<std::size_t>(places)) : std::string();
    if (thousands) {
        std::string grouped;
        int count = 0;
        for (auto it = intPart.rbegin(); it != intPart.rend(); ++it) {
            // Runs from the right and inserts only when another digit follows a full group, so
            // "123456" gets one separator and none in front. A zero character turns grouping off.
            if (count && count % 3 == 0) grouped.insert(grouped.begin(), thousands);
            grouped.insert(grouped.begin(), *it);
            ++count;
        }
        intPart = grouped;
    }
    return frac.empty() ? intPart : intPart + sep + frac;
}

// Reading the decimal text back gives the double nearest to it: "101" with 2 places is parsed as
// "101e-2", 1.01.
double fromScaled(bool neg, const std::string& mag, int places) {
    std::string text = (neg ? "-" : "") + mag + "e" + std::to_string(-places);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::string text(double value, int places, bool roundHalfUp, char sep, char thousands) {
    Digits d = decompose(value);
    if (places < 0) places = 0;
    std::string mag = scaled(d, places, roundHalfUp);
    std::string out = withPoint(mag, places, sep, thousands);
    // A value that comes out as zero loses its sign: -0.004 to 2 places is 0.00.
    if (d.neg && mag != "0") out.insert(out.begin(), '-');
    return out;
}

// The text of `text` (without grouping) built in a fixed buffer, for the formats that run once per field of a
// file: the same digits, the same rule for the dropped ones. False for what it leaves to `text` (values that
// are not finite, more than 15 decimals, texts longer than the buffer).
bool textoCurto(double value, int places, bool roundHalfUp, char sep, std::string& out) {
    if (!std::isfinite(value) || places > 15) return false;
    if (places < 0) places = 0;
    constexpr int kMax = 48;
    char digits[kMax];
    int n = 0, exp = 0;
    bool neg = false;
    if (value == 0.0) {
        digits[n++] = '0';
    } else {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        const char* p = buf;
        if (*p == '-') {
            neg = true;
            ++p;
        }
        bool afterPoint = false;
        for (; p < res.ptr; ++p) {
            const char c = *p;
            if (c == '.') {
                afterPoint = true;
            } else if (c == 'e' || c == 'E') {
                int e = 0;
                // from_chars accepts a minus but no plus, so a plus is stepped over.
                std::from_chars(p + 1 + (p[1] == '+'), res.ptr, e);
                exp += e;
                break;
            } else {
                if (n >= kMax) return false;
                // Leading zeros are not stored, but those after the point still lower the
                // exponent: 0.05 ends as "5" with exp -2, as in decompose.
                if (n == 0 && c == '0') {  // leading zeros
                    if (afterPoint) --exp;
                    continue;
                }
                digits[n++] = c;
                if (afterPoint) --exp;
            }
        }
        if (n == 0) digits[n++] = '0';
    }
    // The magnitude scaled to `places` decimals, as an integer digit string (one spare place for a carry).
    char mag[kMax + 2];
    int m = 0;
    const int shift = exp + places;
    if (shift >= 0) {
        if (n == 1 && digits[0] == '0') {
            mag[m++] = '0';
        } else {
            // Checked before anything is written to mag: 1e+40 with 15 decimals would need 1 + 55
            // digits, over the 48, and is left to text.
            if (n + shift > kMax) return false;
            mag[m++] = '0';  // room for nothing: keeps indices uniform, stripped below
            for (int i = 0; i < n; ++i) mag[m++] = digits[i];
            for (int i = 0; i < shift; ++i) mag[m++] = '0';
        }
    } else {
        const int drop = -shift;
        char firstDropped = '0';
        mag[m++] = '0';  // spare place for a carry
        if (drop >= n) {
            mag[m++] = '0';
            if (drop == n) firstDropped = digits[0];
        } else {
            for (int i = 0; i < n - drop; ++i) mag[m++] = digits[i];
            firstDropped = digits[n - drop];
        }
        if (roundHalfUp && firstDropped >= '5') {
            // The spare '0' at index 0 stops the run of nines, so the loop needs no bounds check:
            // 9.99 to 1 place holds "099" and becomes "100".
            int i = m - 1;
            while (mag[i] == '9') mag[i--] = '0';
            ++mag[i];
        }
    }
    // The last digit is kept even if it is '0', so zero still has one digit.
    int inicio = 0;
    while (inicio < m - 1 && mag[inicio] == '0') ++inicio;
    const char* d = mag + inicio;
    int len = m - inicio;
    const bool zero = len == 1 && d[0] == '0';
    out.clear();
    if (neg && !zero) out.push_back('-');
    // Integer part, then the decimals (zeros ahead of a magnitude shorter than the decimals).
    if (len <= places) {
        out.push_back('0');
        if (places > 0) out.push_back(sep);
        out.append(static_cast<std::size_t>(places - len), '0');
        out.append(d, static_cast<std::size_t>(len));
    } else {
        out.append(d, static_cast<std::size_t>(len - places));
        if (places > 0) {
            out.push_back(sep);
            out.append(d + len - places, static_cast<std::size_t>(places));
        }
    }
    return true;
}

} // namespace

// Asks for exactly the decimals the value has, so no digit is dropped. Large values are written
// out without an exponent: 1e+22 is a 1 with 22 zeros.
std::string shortest(double value) {
    Digits d = decompose(value);
    int places = d.exp < 0 ? -d.exp : 0;
    std::string mag = scaled(d, places, false);
    std::string out = withPoint(mag, places, '.', 0);
    if (d.neg && mag != "0") out.insert(out.begin(), '-');
    return out;
}

// Negative places round ahead of the point: 1250 at -2 keeps "12", sees a dropped '5' and reads
// "13e2", 1300. A value that is not finite gives 0.
double round(double value, int places) {
    Digits d = decompose(value);
    std::string mag = scaled(d, places, true);
    return fromScaled(d.neg, mag, places);
}

// Cuts towards zero: -1.239 to 2 places gives -1.23.
double truncate(double value, int places) {
    Digits d = decompose(value);
    std::string mag = scaled(d, places, false);
    return fromScaled(d.neg, mag, places);
}

// The separators are narrowed to char and the result is read as UTF-8, so they must be ASCII.
// Negative places count as 0 here, unlike in round.
QString format(double value, int places, QChar decimalSep, QChar thousandsSep) {
    return QString::fromStdString(text(value, places, true, static_cast<char>(decimalSep.unicode()),
                                       static_cast<char>(thousandsSep.unicode())));
}

std::string formatAscii(double value, int places, bool truncated, char decimalSep) {
    std::string out;
    if (textoCurto(value, places, !truncated, decimalSep, out)) return out;
    return text(value, places, !truncated, decimalSep, 0);
}

QString formatTruncated(double value, int places, QChar decimalSep) {
    return QString::fromStdString(text(value, places, false, static_cast<char>(decimalSep.unicode()), 0));
}

QString formatCompact(double value, int maxPlaces, QChar decimalSep) {
    QString s = format(value, maxPlaces, decimalSep);
    // Without decimals the trailing zeros belong to the number, as in 100. Otherwise 12.50 becomes
    // 12.5, and 3.00 loses its zeros and then the separator.
    if (maxPlaces > 0) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith(decimalSep)) s.chop(1);
    }
    if (s == "-0") s = "0";
    return s;
}

double parse(const QString& input, bool* ok) {
    QString s = input.trimmed();
    s.remove(' ');
    // Points are grouping only beside a comma: "1.234,56" gives 1234.56, while "1.234" alone gives
    // 1.234.
    if (s.contains(',') && s.contains('.')) {
        s.remove('.');
    }
    s.replace(',', '.');
    std::string str = s.toStdString();
    const char* b = str.data();
    // from_chars refuses a leading plus. It must also reach the end of the text, so "12x" fails
    // and yields 0.
    if (!str.empty() && str[0] == '+') ++b;
    double v = 0;
    auto res = std::from_chars(b, str.data() + str.size(), v);
    // "inf", "nan" and their kind read as numbers for from_chars; they are no amount.
    bool good = !str.empty() && res.ec == std::errc() && res.ptr == str.data() + str.size() && std::isfinite(v);
    if (ok) *ok = good;
    return good ? v : 0.0;
}

} // namespace decimal
