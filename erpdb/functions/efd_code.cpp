// Number functions of the database that the EFD record statements use: decimal-safe ROUND and TRUNC (Oracle's
// names) and the two number-to-text formats of the file, all independent of the machine's locale.
#include "erpdb/erpdb.h"
#include "platform/core/decimal.h"
#include "platform/core/decimal_fixo.h"

#include <cstdint>
#include <string_view>

namespace erpdb {
namespace {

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

void number(db::SqlResult& r, double v) {
    if (v == static_cast<double>(static_cast<std::int64_t>(v)) && v > -9e15 && v < 9e15)
        r.setInteger(static_cast<std::int64_t>(v));
    else
        r.setNumber(v);
}


// ROUND (arredonda) or TRUNC of the first argument to the places of the second, as a number.
void numeroEm(const db::SqlArguments& a, db::SqlResult& r, bool arredonda) {
    if (a.count() == 0 || a.isNull(0)) return r.setNull();
    number(r, decimal::roundedFixed(numero(a, 0), places(a), !arredonda));
}

// The first argument rounded (arredonda) or truncated to the places of the second, as the file's text.
void textoEm(const db::SqlArguments& a, db::SqlResult& r, bool arredonda) {
    if (a.isNull(0)) return r.setNull();
    const int casas = places(a);
    char texto[decimal::kTextoFixoMaximo];
    const std::size_t n = a.isInteger(0) ? decimal::formatFixed(a.integer(0), casas, !arredonda, ',', texto)
                                         : decimal::formatFixed(numero(a, 0), casas, !arredonda, ',', texto);
    r.setText(std::string_view(texto, n));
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
