#include "data/valor_latin1.h"

#include <QString>
#include <algorithm>
#include <iterator>

namespace data {
namespace {

struct Parecido {
    char32_t codigo;
    const char* texto;
};

// Sorted by code: typographic characters and their ISO-8859-1 look-alikes.
constexpr Parecido kParecidos[] = {
    {0x0152, "OE"},  {0x0153, "oe"},  {0x0160, "S"},   {0x0161, "s"},   {0x0178, "Y"},   {0x017D, "Z"},
    {0x017E, "z"},   {0x0192, "f"},   {0x02C6, "^"},   {0x02DC, "~"},   {0x2002, " "},   {0x2003, " "},
    {0x2009, " "},   {0x200A, " "},   {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},
    {0x2014, "-"},   {0x2015, "-"},   {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},
    {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},  {0x2022, "\xB7"},
    {0x2026, "..."}, {0x202F, " "},   {0x2032, "'"},   {0x2033, "\""},  {0x2039, "<"},
    {0x203A, ">"},   {0x2044, "/"},   {0x20AC, "EUR"}, {0x2122, "TM"},  {0x2212, "-"},   {0x3000, " "},
    {0xFB00, "ff"},  {0xFB01, "fi"},  {0xFB02, "fl"},  {0xFB03, "ffi"}, {0xFB04, "ffl"},
};

const char* parecido(char32_t c) {
    auto it = std::lower_bound(std::begin(kParecidos), std::end(kParecidos), c,
                               [](const Parecido& p, char32_t x) { return p.codigo < x; });
    return it != std::end(kParecidos) && it->codigo == c ? it->texto : nullptr;
}

bool controle(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// A character outside ISO-8859-1.
void acrescentaOutro(QByteArray& linha, char32_t c) {
    if (const char* p = parecido(c)) {
        linha.append(p);
        return;
    }
    // An accented letter keeps its plain letter (Ő gives O).
    const QString base = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    const char16_t primeiro = base.isEmpty() ? u' ' : base[0].unicode();
    if (base.size() > 1 && primeiro < 0x100 && !controle(primeiro) && QChar(primeiro).isLetter())
        linha.append(static_cast<char>(primeiro));
    else
        linha.append(' ');
}

// Removes the blanks and control characters at both edges of the value written from `inicio` on.
void aparaValor(QByteArray& linha, qsizetype inicio) {
    qsizetype fim = linha.size();
    while (fim > inicio && static_cast<unsigned char>(linha[fim - 1]) <= 0x20) --fim;
    qsizetype b = inicio;
    while (b < fim && static_cast<unsigned char>(linha[b]) <= 0x20) ++b;
    linha.truncate(fim);
    if (b > inicio) linha.remove(inicio, b - inicio);
}

constexpr char32_t kInvalido = 0xFFFFFFFF;

bool continuacao(unsigned char b) { return (b & 0xC0) == 0x80; }

// The character that starts at `i` of well-formed UTF-8 (advancing `i` past it); kInvalido for a malformed
// sequence, a byte-order mark or a non-character.
char32_t decodifica(const unsigned char* s, qsizetype n, qsizetype& i) {
    const unsigned char b0 = s[i];
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int tamanho = 0;
    unsigned char min1 = 0x80, max1 = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) tamanho = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        tamanho = 3;
        if (b0 == 0xE0) min1 = 0xA0;
        if (b0 == 0xED) max1 = 0x9F;  // no surrogate halves
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        tamanho = 4;
        if (b0 == 0xF0) min1 = 0x90;
        if (b0 == 0xF4) max1 = 0x8F;
    } else {
        return kInvalido;
    }
    if (i + tamanho > n || s[i + 1] < min1 || s[i + 1] > max1) return kInvalido;
    char32_t c = b0 & (0x7F >> tamanho);
    for (int k = 1; k < tamanho; ++k) {
        if (!continuacao(s[i + k])) return kInvalido;
        c = (c << 6) | (s[i + k] & 0x3F);
    }
    if (c == 0xFEFF || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return kInvalido;
    i += tamanho;
    return c;
}

} // namespace

void acrescentaValorLatin1(QByteArray& linha, QStringView valor, QChar separador, bool apara) {
    const qsizetype inicio = linha.size();
    const char16_t sep = separador.isNull() || separador == QLatin1Char(' ') ? 0 : separador.unicode();
    const qsizetype n = valor.size();
    // Characters of ISO-8859-1 take one byte each, written in place; the first other one goes the long way with
    // the rest of the value.
    qsizetype i = 0;
    linha.resize(inicio + n);
    char* saida = linha.data() + inicio;
    const char16_t* entrada = valor.utf16();
    for (; i < n && entrada[i] < 0x100; ++i) {
        const char16_t u = entrada[i];
        saida[i] = controle(u) || u == 0xA0 || (sep && u == sep) ? ' ' : static_cast<char>(u);
    }
    linha.truncate(inicio + i);
    for (; i < n; ++i) {
        const char16_t u = valor[i].unicode();
        if (u < 0x100) {
            linha.append(controle(u) || u == 0xA0 || (sep && u == sep) ? ' ' : static_cast<char>(u));
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(valor[i + 1].unicode()))
            c = QChar::surrogateToUcs4(u, valor[++i].unicode());
        acrescentaOutro(linha, c);
    }
    if (apara) aparaValor(linha, inicio);
}

void acrescentaValorLatin1(QByteArray& linha, std::string_view utf8, QChar separador, bool apara) {
    const qsizetype inicio = linha.size();
    const char16_t sep = separador.isNull() || separador == QLatin1Char(' ') ? 0 : separador.unicode();
    const auto n = static_cast<qsizetype>(utf8.size());
    const auto* entrada = reinterpret_cast<const unsigned char*>(utf8.data());
    // ASCII takes one byte each, written in place; from the first other byte on, each character is decoded.
    qsizetype i = 0;
    linha.resize(inicio + n);
    char* saida = linha.data() + inicio;
    for (; i < n && entrada[i] < 0x80; ++i) {
        const unsigned char u = entrada[i];
        saida[i] = controle(u) || (sep && u == sep) ? ' ' : static_cast<char>(u);
    }
    linha.truncate(inicio + i);
    while (i < n) {
        const char32_t c = decodifica(entrada, n, i);
        if (c == kInvalido) {
            // Not plain UTF-8 (a broken sequence, a non-character): the text conversion decides, as for any text.
            linha.truncate(inicio);
            acrescentaValorLatin1(linha, QString::fromUtf8(utf8.data(), n), separador, apara);
            return;
        }
        if (c < 0x100)
            linha.append(controle(c) || c == 0xA0 || (sep && c == sep) ? ' ' : static_cast<char>(c));
        else
            acrescentaOutro(linha, c);
    }
    if (apara) aparaValor(linha, inicio);
}

QByteArray valorLatin1(QStringView valor, QChar separador, bool apara) {
    QByteArray r;
    r.reserve(valor.size());
    acrescentaValorLatin1(r, valor, separador, apara);
    return r;
}

} // namespace data
