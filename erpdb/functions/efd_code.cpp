// Number functions of the database that the EFD record statements use: decimal-safe ROUND and TRUNC (Oracle's
// names) and the two number-to-text formats of the file, all independent of the machine's locale.
#include "erpdb/erpdb.h"
#include "platform/core/decimal.h"

#include <algorithm>
#include <charconv>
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

double valor(const db::SqlArguments& a) { return limpo(numero(a, 0)); }

int places(const db::SqlArguments& a) {
    if (a.count() < 2 || a.isNull(1)) return 0;
    if (a.isInteger(1)) return static_cast<int>(a.integer(1));
    return static_cast<int>(decimal::round(numero(a, 1), 0));
}

void number(db::SqlResult& r, double v) {
    if (v == static_cast<double>(static_cast<std::int64_t>(v)) && v > -9e15 && v < 9e15)
        r.setInteger(static_cast<std::int64_t>(v));
    else
        r.setNumber(v);
}

} // namespace

// Every statement of the file calls these once per row and field: they read their arguments and leave their
// result where the engine holds them, without building values.
void registerEfdCode(db::Connection& conn) {
    // ROUND(x [, n]): half away from zero on the decimal digits (0.285 gives 0.29 however it is held).
    conn.registerFastFunction("ROUND", -1, [](const db::SqlArguments& a, db::SqlResult& r) {
        if (a.count() == 0 || a.isNull(0)) return r.setNull();
        number(r, decimal::round(valor(a), places(a)));
    });
    // TRUNC(x [, n]): towards zero on the decimal digits (1.15 stays 1.15).
    conn.registerFastFunction("TRUNC", -1, [](const db::SqlArguments& a, db::SqlResult& r) {
        if (a.count() == 0 || a.isNull(0)) return r.setNull();
        number(r, decimal::truncate(valor(a), places(a)));
    });
    // FORMATA_VALOR(x, n): rounded to n decimals, printed with exactly n, decimal comma, no grouping.
    conn.registerFastFunction("FORMATA_VALOR", 2, [](const db::SqlArguments& a, db::SqlResult& r) {
        if (a.isNull(0)) return r.setNull();
        r.setText(decimal::formatAscii(valor(a), places(a), false, ','));
    });
    // FORMATA_VALOR_TRUNC(x, n): truncated to n decimals, printed with exactly n, decimal comma, no grouping.
    conn.registerFastFunction("FORMATA_VALOR_TRUNC", 2, [](const db::SqlArguments& a, db::SqlResult& r) {
        if (a.isNull(0)) return r.setNull();
        r.setText(decimal::formatAscii(valor(a), places(a), true, ','));
    });
}

} // namespace erpdb
