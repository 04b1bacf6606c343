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
    if (!apara) return;
    qsizetype fim = linha.size();
    while (fim > inicio && static_cast<unsigned char>(linha[fim - 1]) <= 0x20) --fim;
    qsizetype b = inicio;
    while (b < fim && static_cast<unsigned char>(linha[b]) <= 0x20) ++b;
    linha.truncate(fim);
    if (b > inicio) linha.remove(inicio, b - inicio);
}

QByteArray valorLatin1(QStringView valor, QChar separador, bool apara) {
    QByteArray r;
    r.reserve(valor.size());
    acrescentaValorLatin1(r, valor, separador, apara);
    return r;
}

} // namespace data
