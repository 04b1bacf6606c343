// Number functions of the database that the EFD record statements use: decimal-safe ROUND and TRUNC (Oracle's
// names) and the two number-to-text formats of the file, all independent of the machine's locale.
#include "erpdb/erpdb.h"
#include "platform/core/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace erpdb {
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

// The argument as a number, read as the engine holds it: a text is read as a decimal (0 when it is none).
double numero(const db::SqlArguments& a, int i) {
    if (a.isNumber(i)) return a.number(i);
    const std::string_view t = a.text(i);
    return decimal::parse(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
}

int places(const db::SqlArguments& a) {
    if (a.count() < 2 || a.isNull(1)) return 0;
    if (a.isInteger(1)) return static_cast<int>(a.integer(1));
    return static_cast<int>(decimal::round(numero(a, 1), 0));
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
void textoCurto(db::SqlResult& r, const DecimalCurto& d, int casas, bool arredonda) {
    const std::int64_t mag = escala(d, casas, arredonda);
    char buf[48];
    char* p = buf;
    if (d.negativo && mag != 0) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, mag / kPotenciasInteiras[casas]).ptr;
    if (casas > 0) {
        *p++ = ',';
        const std::int64_t fracao = mag % kPotenciasInteiras[casas];
        char dig[16];
        const auto fim = std::to_chars(dig, dig + sizeof dig, fracao).ptr;
        for (int i = static_cast<int>(fim - dig); i < casas; ++i) *p++ = '0';
        for (const char* c = dig; c < fim; ++c) *p++ = *c;
    }
    r.setText(std::string_view(buf, static_cast<std::size_t>(p - buf)));
}

void number(db::SqlResult& r, double v) {
    if (v == static_cast<double>(static_cast<std::int64_t>(v)) && v > -9e15 && v < 9e15)
        r.setInteger(static_cast<std::int64_t>(v));
    else
        r.setNumber(v);
}


// ROUND (arredonda) or TRUNC of the first argument to the places of the second, as a number.
void numeroEm(const db::SqlArguments& a, db::SqlResult& r, bool arredonda) {
    if (a.count() == 0 || a.isNull(0)) return r.setNull();
    const double v = numero(a, 0);
    const int casas = places(a);
    DecimalCurto d;
    if (casas >= 0 && casas <= 6 && decimalCurto(v, d)) {
        const double m = static_cast<double>(escala(d, casas, arredonda)) / kPotencias[casas];
        return number(r, d.negativo ? -m : m);
    }
    number(r, arredonda ? decimal::round(limpo(v), casas) : decimal::truncate(limpo(v), casas));
}

// The first argument rounded (arredonda) or truncated to the places of the second, as the file's text.
void textoEm(const db::SqlArguments& a, db::SqlResult& r, bool arredonda) {
    if (a.isNull(0)) return r.setNull();
    const int casas = places(a);
    DecimalCurto d;
    if (a.isInteger(0) && casas >= 0 && casas <= 6) {
        // A whole number below a billion is its own short decimal.
        const std::int64_t n = a.integer(0);
        if (n > -1000000000 && n < 1000000000) {
            d.m = n < 0 ? -n : n;
            d.negativo = n < 0;
            return textoCurto(r, d, casas, arredonda);
        }
    }
    const double v = numero(a, 0);
    if (casas >= 0 && casas <= 6 && decimalCurto(v, d)) return textoCurto(r, d, casas, arredonda);
    r.setText(decimal::formatAscii(limpo(v), casas, !arredonda, ','));
}

} // namespace

// Every statement of the file calls these once per row and field: they read their arguments and leave their
// result where the engine holds them, without building values.
void registerEfdCode(db::Connection& conn) {
    // ROUND(x [, n]): half away from zero on the decimal digits (0.285 gives 0.29 however it is held).
    conn.registerFastFunction("ROUND", -1, [](const db::SqlArguments& a, db::SqlResult& r) { numeroEm(a, r, true); });
    // TRUNC(x [, n]): towards zero on the decimal digits (1.15 stays 1.15).
    conn.registerFastFunction("TRUNC", -1, [](const db::SqlArguments& a, db::SqlResult& r) { numeroEm(a, r, false); });
    // FORMATA_VALOR(x, n): rounded to n decimals, printed with exactly n, decimal comma, no grouping.
    conn.registerFastFunction("FORMATA_VALOR", 2, [](const db::SqlArguments& a, db::SqlResult& r) { textoEm(a, r, true); });
    // FORMATA_VALOR_TRUNC(x, n): truncated to n decimals, printed with exactly n, decimal comma, no grouping.
    conn.registerFastFunction("FORMATA_VALOR_TRUNC", 2,
                              [](const db::SqlArguments& a, db::SqlResult& r) { textoEm(a, r, false); });
}

} // namespace erpdb
