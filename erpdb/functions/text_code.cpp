// Text functions of the ZOLVA schema: blanks, accents, digits and the formatting of tax ids.
#include "erpdb/erpdb.h"
#include "platform/core/decimal.h"
#include "platform/db/errors.h"

#include <algorithm>

namespace erpdb {
namespace {

QString digits(const QString& s) {
    QString out;
    for (QChar ch : s)
        if (ch.isDigit()) out += ch;
    return out;
}

QString mask(const QString& digitsText, const QString& pattern) {
    QString out;
    int i = 0;
    for (QChar p : pattern) {
        if (p == '9') {
            out += i < digitsText.size() ? digitsText[i] : QChar('0');
            ++i;
        } else {
            out += p;
        }
    }
    return out;
}

QString withoutAccents(const QString& s) {
    // Plain ASCII has no accent to take away.
    if (std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; })) return s;
    QString decomposed = s.normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar ch : decomposed)
        if (ch.category() != QChar::Mark_NonSpacing) out += ch;
    return out;
}

using Fn = db::SqlFunction;

Fn textFn(QString (*f)(const QString&)) {
    return [f](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value();
        QString r = f(a[0].toSqlText());
        return r.isEmpty() ? db::Value() : db::Value(r);
    };
}

QString retiraEspacos(const QString& s) { return s.simplified(); }
QString soNumero(const QString& s) { return digits(s); }
QString formataCnpj(const QString& s) {
    QString d = digits(s);
    if (d.isEmpty()) return QString();
    return mask(d.rightJustified(14, '0'), "99.999.999/9999-99");
}
QString formataCpf(const QString& s) {
    QString d = digits(s);
    if (d.isEmpty()) return QString();
    return mask(d.rightJustified(11, '0'), "999.999.999-99");
}

QString pad(const std::vector<db::Value>& a, bool left) {
    QString s = a[0].toSqlText();
    int n = static_cast<int>(a[1].toInt());
    QString fill = a.size() > 2 && !a[2].isNull() ? a[2].toSqlText() : QStringLiteral(" ");
    if (n <= 0) return QString();
    if (s.size() >= n) return s.left(n);
    QString padding;
    while (padding.size() < n - s.size()) padding += fill;
    padding.truncate(n - s.size());
    return left ? padding + s : s + padding;
}

} // namespace

void registerTextCode(db::Connection& conn) {
    conn.registerFunction("RETIRA_ESPACOS", 1, textFn(retiraEspacos));
    conn.registerFunction("TIRA_ACENTO", 1, textFn(withoutAccents));
    conn.registerFunction("SO_NUMERO", 1, textFn(soNumero));
    conn.registerFunction("FORMATA_CNPJ", 1, textFn(formataCnpj));
    conn.registerFunction("FORMATA_CPF", 1, textFn(formataCpf));
    // State registration: "ISENTO" stays; a legal person's number is grouped in threes for SP, kept as typed
    // elsewhere (only its surrounding blanks go).
    conn.registerFunction("FORMATA_RG_INSCRICAO", 3, [](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value();
        QString reg = a[0].toSqlText().trimmed();
        QString tipo = a[1].toSqlText().trimmed().toUpper();
        QString uf = a[2].toSqlText().trimmed().toUpper();
        if (reg.toUpper().startsWith("ISENT")) return db::Value(QStringLiteral("ISENTO"));
        QString d = digits(reg);
        if (tipo == "J" && uf == "SP" && d.size() == 12) return db::Value(mask(d, "999.999.999.999"));
        return db::Value(reg);
    });
    // Oracle's TO_NUMBER: fails on text that is not a number (CAST would give 0).
    conn.registerFunction("TO_NUMBER", 1, [](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value();
        if (a[0].isNumeric()) return a[0];
        bool ok = false;
        double v = decimal::parse(a[0].toSqlText(), &ok);
        if (!ok) throw db::DatabaseError(QStringLiteral("ORA-01722: invalid number: '%1'").arg(a[0].toSqlText()));
        return db::Value(v);
    });
    conn.registerFunction("LPAD", -1, [](const std::vector<db::Value>& a) -> db::Value {
        if (a.size() < 2 || a[0].isNull()) return db::Value();
        return db::Value(pad(a, true));
    });
    conn.registerFunction("RPAD", -1, [](const std::vector<db::Value>& a) -> db::Value {
        if (a.size() < 2 || a[0].isNull()) return db::Value();
        return db::Value(pad(a, false));
    });
}

} // namespace erpdb
