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

double valor(const db::Value& v) { return limpo(v.toDouble()); }

int places(const std::vector<db::Value>& a) { return a.size() > 1 && !a[1].isNull() ? int(a[1].toInt()) : 0; }

db::Value number(double v) {
    if (v == static_cast<double>(static_cast<std::int64_t>(v)) && v > -9e15 && v < 9e15)
        return db::Value(static_cast<std::int64_t>(v));
    return db::Value(v);
}

} // namespace

void registerEfdCode(db::Connection& conn) {
    // ROUND(x [, n]): half away from zero on the decimal digits (0.285 gives 0.29 however it is held).
    conn.registerFunction("ROUND", -1, [](const std::vector<db::Value>& a) -> db::Value {
        if (a.empty() || a[0].isNull()) return db::Value();
        return number(decimal::round(valor(a[0]), places(a)));
    });
    // TRUNC(x [, n]): towards zero on the decimal digits (1.15 stays 1.15).
    conn.registerFunction("TRUNC", -1, [](const std::vector<db::Value>& a) -> db::Value {
        if (a.empty() || a[0].isNull()) return db::Value();
        return number(decimal::truncate(valor(a[0]), places(a)));
    });
    // FORMATA_VALOR(x, n): rounded to n decimals, printed with exactly n, decimal comma, no grouping.
    conn.registerFunction("FORMATA_VALOR", 2, [](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value();
        return db::Value(decimal::format(valor(a[0]), places(a), ','));
    });
    // FORMATA_VALOR_TRUNC(x, n): truncated to n decimals, printed with exactly n, decimal comma, no grouping.
    conn.registerFunction("FORMATA_VALOR_TRUNC", 2, [](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value();
        return db::Value(decimal::formatTruncated(valor(a[0]), places(a), ','));
    });
}

} // namespace erpdb
