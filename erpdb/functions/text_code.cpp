// Text functions of the ZOLVA schema: blanks, accents, digits and the formatting of tax ids.
#include "erpdb/erpdb.h"
#include "platform/core/decimal.h"
#include "platform/db/errors.h"

#include <algorithm>
#include <array>
#include <string>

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

// ----------------------------------------------------------------------------------------------------------
// The text functions that record statements call once per row: plain ASCII text (or a whole number) is worked
// on where the engine holds it; anything else takes the general routine above, through values.

db::Value argumento(const db::SqlArguments& a, int i) {
    if (a.isNull(i)) return db::Value();
    if (a.isInteger(i)) return db::Value(a.integer(i));
    if (a.isNumber(i)) return db::Value(a.number(i));
    const std::string_view t = a.text(i);
    return db::Value(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
}

void devolve(db::SqlResult& r, const db::Value& v) {
    if (v.isNull()) return r.setNull();
    const QByteArray t = v.toSqlText().toUtf8();
    r.setText(std::string_view(t.constData(), static_cast<std::size_t>(t.size())));
}

// The argument's text when it is plain ASCII text or a whole number (as the general routine would read it).
bool textoAscii(const db::SqlArguments& a, int i, std::string& numero, std::string_view& texto) {
    if (a.isInteger(i)) {
        numero = std::to_string(a.integer(i));
        texto = numero;
        return true;
    }
    if (a.isNumber(i)) return false;
    texto = a.text(i);
    return std::all_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

using Ascii = void (*)(std::string_view, std::string&);

// A one-argument text function: NULL in, NULL out; an empty result is NULL, as the general routine gives.
db::FastSqlFunction textoRapido(QString (*geral)(const QString&), Ascii ascii) {
    return [geral, ascii](const db::SqlArguments& a, db::SqlResult& r) {
        if (a.isNull(0)) return r.setNull();
        std::string numero, saida;
        std::string_view texto;
        if (!textoAscii(a, 0, numero, texto)) {
            const QString v = geral(argumento(a, 0).toSqlText());
            return v.isEmpty() ? r.setNull() : devolve(r, db::Value(v));
        }
        ascii(texto, saida);
        if (saida.empty()) return r.setNull();
        r.setText(saida);
    };
}

bool espacoAscii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void retiraEspacosAscii(std::string_view t, std::string& out) {
    out.reserve(t.size());
    for (char c : t) {
        if (espacoAscii(c)) {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
}

// The characters of the Latin-1 range (U+0080 to U+00FF) without their accents, as UTF-8: each one's text by the
// general routine. Taking a text's accents away character by character gives the general routine's text when
// all of them are in this range (its decomposition only adds marks after each letter, which it drops).
const std::array<std::string, 128>& semAcentoLatin1() {
    static const std::array<std::string, 128> tabela = [] {
        std::array<std::string, 128> t;
        for (int i = 0; i < 128; ++i) t[i] = withoutAccents(QString(QChar(0x80 + i))).toStdString();
        return t;
    }();
    return tabela;
}

// The UTF-8 text `t` without accents when all of its characters are up to U+00FF (false, leaving `out` as it
// was, for any other: the general routine takes it).
bool semAcentoCurto(std::string_view t, std::string& out) {
    if (std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(t);
        return true;
    }
    std::string r;
    r.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            r.push_back(static_cast<char>(c));
            continue;
        }
        if ((c != 0xC2 && c != 0xC3) || i + 1 >= t.size()) return false;
        const auto seguinte = static_cast<unsigned char>(t[i + 1]);
        if ((seguinte & 0xC0) != 0x80) return false;
        r += semAcentoLatin1()[((c & 0x03) << 6 | (seguinte & 0x3F)) - 0x80];
        ++i;
    }
    out = std::move(r);
    return true;
}

// TIRA_ACENTO: NULL in, NULL out; an empty result is NULL, as the general routine gives.
void tiraAcento(const db::SqlArguments& a, db::SqlResult& r) {
    if (a.isNull(0)) return r.setNull();
    std::string saida;
    if (!a.isNumber(0) && semAcentoCurto(a.text(0), saida)) return saida.empty() ? r.setNull() : r.setText(saida);
    std::string numero;
    std::string_view texto;
    if (textoAscii(a, 0, numero, texto)) return texto.empty() ? r.setNull() : r.setText(texto);
    const QString v = withoutAccents(argumento(a, 0).toSqlText());
    return v.isEmpty() ? r.setNull() : devolve(r, db::Value(v));
}

// TEXTO_EFD(x): a description as the file takes it, in one call: the same text as
// TRIM(TIRA_ACENTO(REPLACE(REPLACE(REPLACE(x, CHAR(13), ''), CHAR(10), ''), CHAR(9), ''))).
void textoEfd(const db::SqlArguments& a, db::SqlResult& r) {
    if (a.isNull(0)) return r.setNull();
    const std::string_view t = a.text(0);  // a number as the engine's text, as REPLACE reads it
    // Most descriptions are plain ASCII on one line: only their blanks go, where the engine holds them.
    if (std::all_of(t.begin(), t.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && c != '\r' && c != '\n' && c != '\t';
        })) {
        if (t.empty()) return r.setNull();
        const std::size_t inicio = t.find_first_not_of(' ');
        if (inicio == std::string_view::npos) return r.setText(t.substr(0, 0));  // blanks: empty, not NULL
        return r.setText(t.substr(inicio, t.find_last_not_of(' ') - inicio + 1));
    }
    std::string limpo;
    limpo.reserve(t.size());
    for (char c : t)
        if (c != '\r' && c != '\n' && c != '\t') limpo.push_back(c);
    std::string saida;
    if (!semAcentoCurto(limpo, saida)) {
        const QString v = withoutAccents(QString::fromUtf8(limpo.data(), static_cast<qsizetype>(limpo.size())));
        saida = v.toStdString();
    }
    if (saida.empty()) return r.setNull();
    const std::size_t inicio = saida.find_first_not_of(' ');
    if (inicio == std::string::npos) return r.setText(std::string_view(saida.data(), 0));  // blanks: empty, not NULL
    const std::size_t fim = saida.find_last_not_of(' ');
    r.setText(std::string_view(saida).substr(inicio, fim - inicio + 1));
}

void soNumeroAscii(std::string_view t, std::string& out) {
    for (char c : t)
        if (c >= '0' && c <= '9') out.push_back(c);
}

} // namespace

void registerTextCode(db::Connection& conn) {
    conn.registerFastFunction("RETIRA_ESPACOS", 1, textoRapido(retiraEspacos, retiraEspacosAscii));
    conn.registerFastFunction("TIRA_ACENTO", 1, tiraAcento);
    conn.registerFastFunction("TEXTO_EFD", 1, textoEfd);
    conn.registerFastFunction("SO_NUMERO", 1, textoRapido(soNumero, soNumeroAscii));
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
    conn.registerFastFunction("LPAD", -1, [](const db::SqlArguments& a, db::SqlResult& r) {
        if (a.count() < 2 || a.isNull(0)) return r.setNull();
        std::string numero, preenche = " ";
        std::string_view texto, enchimento;
        const bool simples = textoAscii(a, 0, numero, texto) && a.isInteger(1) && a.integer(1) > 0 &&
                             a.integer(1) < 4096 &&
                             (a.count() < 3 || (!a.isNull(2) && !a.isNumber(2) && !a.text(2).empty() &&
                                                textoAscii(a, 2, preenche, enchimento)));
        if (!simples) {
            std::vector<db::Value> v;
            for (int i = 0; i < a.count(); ++i) v.push_back(argumento(a, i));
            return devolve(r, db::Value(pad(v, true)));
        }
        if (a.count() >= 3) preenche.assign(enchimento);
        const auto n = static_cast<std::size_t>(a.integer(1));
        if (texto.size() >= n) return r.setText(texto.substr(0, n));
        std::string saida;
        saida.reserve(n);
        while (saida.size() < n - texto.size()) saida += preenche;
        saida.resize(n - texto.size());
        saida += texto;
        r.setText(saida);
    });
    conn.registerFunction("RPAD", -1, [](const std::vector<db::Value>& a) -> db::Value {
        if (a.size() < 2 || a[0].isNull()) return db::Value();
        return db::Value(pad(a, false));
    });
}

} // namespace erpdb
