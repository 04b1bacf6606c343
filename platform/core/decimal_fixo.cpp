#include "platform/core/decimal_fixo.h"

#include "platform/core/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace decimal {
namespace {

// A sum of amounts held in binary carries noise in its last digits (0.7 + 0.1 is 0.7999999999999999): the value
// read back from its first 15 significant digits is the decimal the sum stands for.
double limpo(double v) {
    char buf[64];
    // Most values are clean already: their shortest text has at most 15 significant digits.
    auto curto = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific);
    const char* mantissaFim = std::find(buf, curto.ptr, 'e');
    int significativos = 0;
    for (const char* p = buf; p < mantissaFim; ++p) significativos += (*p >= '0' && *p <= '9');
    if (significativos <= 15) return v;
    auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::general, 15);
    *r.ptr = '\0';
    double out = 0;
    std::from_chars(buf, r.ptr, out);
    return out;
}

// Most amounts are held as a short decimal: m / 10^k, with k at most 6 and below a billion, is the value read back
// from its shortest text (the one decimal of that size that rounds to it, hence that text's digits). Such a
// value is clean, and its rounded and truncated forms come from m alone; any other takes the decimal routines.
constexpr double kPotencias[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::int64_t kPotenciasInteiras[] = {1,          10,          100,          1000,         10000,
                                               100000,     1000000,     10000000,     100000000,    1000000000,
                                               10000000000, 100000000000, 1000000000000, 10000000000000,
                                               100000000000000, 1000000000000000};

struct DecimalCurto {
    std::int64_t m = 0;  // without sign
    int k = 0;
    bool negativo = false;
};

bool decimalCurto(double v, DecimalCurto& d) {
    if (!(std::abs(v) < 1e9)) return false;
    for (int k = 0; k <= 6; ++k) {
        const double escalado = std::nearbyint(v * kPotencias[k]);
        if (escalado / kPotencias[k] != v) continue;
        const auto m = static_cast<std::int64_t>(escalado);
        d.negativo = m < 0;
        d.m = m < 0 ? -m : m;
        d.k = k;
        return true;
    }
    return false;
}

// The magnitude in units of 10^-casas: the dropped digits cut off, or rounded half up on the first of them.
std::int64_t escala(const DecimalCurto& d, int casas, bool arredonda) {
    if (casas >= d.k) return d.m * kPotenciasInteiras[casas - d.k];
    const int corte = d.k - casas;
    std::int64_t r = d.m / kPotenciasInteiras[corte];
    if (arredonda && (d.m / kPotenciasInteiras[corte - 1]) % 10 >= 5) ++r;
    return r;
}

// The text of decimal::formatAscii for a short decimal (casas from 0 to 6).
std::size_t textoCurto(const DecimalCurto& d, int casas, bool arredonda, char sep, char* buf) {
    const std::int64_t mag = escala(d, casas, arredonda);
    char* p = buf;
    if (d.negativo && mag != 0) *p++ = '-';
    p = std::to_chars(p, buf + kTextoFixoMaximo, mag / kPotenciasInteiras[casas]).ptr;
    if (casas > 0) {
        *p++ = sep;
        const std::int64_t fracao = mag % kPotenciasInteiras[casas];
        char dig[16];
        const auto fim = std::to_chars(dig, dig + sizeof dig, fracao).ptr;
        for (int i = static_cast<int>(fim - dig); i < casas; ++i) *p++ = '0';
        for (const char* c = dig; c < fim; ++c) *p++ = *c;
    }
    return static_cast<std::size_t>(p - buf);
}

std::size_t copia(const std::string& texto, char* out) {
    const std::size_t n = std::min(texto.size(), kTextoFixoMaximo);
    std::memcpy(out, texto.data(), n);
    return n;
}

} // namespace

std::size_t formatFixed(double value, int places, bool truncated, char sep, char* out) {
    DecimalCurto d;
    if (places >= 0 && places <= 6 && decimalCurto(value, d)) return textoCurto(d, places, !truncated, sep, out);
    return copia(formatAscii(limpo(value), places, truncated, sep), out);
}

std::size_t formatFixed(std::int64_t value, int places, bool truncated, char sep, char* out) {
    // A whole number below a billion is its own short decimal.
    if (places >= 0 && places <= 6 && value > -1000000000 && value < 1000000000) {
        DecimalCurto d;
        d.m = value < 0 ? -value : value;
        d.negativo = value < 0;
        return textoCurto(d, places, !truncated, sep, out);
    }
    return formatFixed(static_cast<double>(value), places, truncated, sep, out);
}

double roundedFixed(double value, int places, bool truncated) {
    DecimalCurto d;
    if (places >= 0 && places <= 6 && decimalCurto(value, d)) {
        const double m = static_cast<double>(escala(d, places, !truncated)) / kPotencias[places];
        return d.negativo ? -m : m;
    }
    return truncated ? truncate(limpo(value), places) : round(limpo(value), places);
}

} // namespace decimal
