/*
 * Scans an SQL text once, left to right, and keeps the outer-level words and commas as offsets
 * into that text. The whole scan happens in the constructor; ordenada only searches the words it
 * left. A scan that meets something unclosed stops there with partial lists and completa false, so
 * completa comes first for whoever uses them.
 */
#include "efd/leitura_sql.h"

namespace efd {
namespace {

bool letraDeNome(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

} // namespace

LeituraSql::LeituraSql(const QString& s) {
    int nivel = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // A bracketed name has no doubled form here: the first ] ends it.
            const QChar fecha = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            for (;;) {
                j = s.indexOf(fecha, j);
                if (j < 0) break;
                if (fecha != QLatin1Char(']') && j + 1 < n && s[j + 1] == fecha) {
                    j += 2;  // a doubled quote inside
                    continue;
                }
                break;
            }
            if (j < 0) {
                completa = false;
                return;
            }
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            const qsizetype j = s.indexOf(QLatin1Char('\n'), i);
            // A line comment that runs to the end of the text counts as closed.
            i = j < 0 ? n : j + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
            if (j < 0) {
                completa = false;
                return;
            }
            i = j + 2;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (--nivel < 0) {
                completa = false;
                return;
            }
            ++i;
        } else if (letraDeNome(c)) {
            qsizetype j = i;
            while (j < n && letraDeNome(s[j])) ++j;
            // The end offset is exclusive, and a dot parts words: T.NOME gives T and NOME.
            if (nivel == 0) palavras.push_back({i, j, s.mid(i, j - i).toUpper()});
            i = j;
        } else {
            if (nivel == 0 && c == QLatin1Char(',')) virgulas.push_back(i);
            ++i;
        }
    }
    // Catches parentheses still open at the end.
    completa = completa && nivel == 0;
}

// Words inside parentheses were never stored, so the ORDER BY of a window or subquery does not
// count.
bool LeituraSql::ordenada() const {
    for (int k = 0; k + 1 < palavras.size(); ++k)
        if (palavras[k].texto == QLatin1String("ORDER") && palavras[k + 1].texto == QLatin1String("BY")) return true;
    return false;
}

} // namespace efd
