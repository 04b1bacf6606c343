#include "efd/formatos_colunas.h"

#include "efd/leitura_sql.h"

#include <QRegularExpression>

namespace efd {
namespace {

// "FORMATA_VALOR[_TRUNC](expr, n) AS NAME", nothing else but blanks and comments around it.
const QRegularExpression& colunaFormatada() {
    static const QRegularExpression re(
        QStringLiteral("^(?:\\s|--[^\\n]*\\n|/\\*.*?\\*/)*(FORMATA_VALOR(?:_TRUNC)?)\\s*\\((.*),\\s*(\\d+)\\s*\\)\\s+AS\\s+"
                       "([A-Za-z_][A-Za-z0-9_]*)(?:\\s|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Whether `expr` is one expression whose parentheses close within it (so that the function's own parenthesis
// is the one before the places).
bool expressaoFechada(const QString& expr) {
    const LeituraSql l(expr);
    return l.completa && l.virgulas.isEmpty();
}

// How many times the name occurs as a word in the statement, outside strings and comments.
int ocorrencias(const QString& sql, const QString& nome) {
    const QRegularExpression palavra(QStringLiteral("(?<![A-Za-z0-9_$])%1(?![A-Za-z0-9_$])")
                                         .arg(QRegularExpression::escape(nome)),
                                     QRegularExpression::CaseInsensitiveOption);
    int n = 0;
    for (auto it = palavra.globalMatch(sql); it.hasNext(); it.next()) ++n;
    return n;
}

} // namespace

ConsultaFormatada separaFormatos(const QString& sql) {
    ConsultaFormatada r{sql, {}};
    const LeituraSql l(sql);
    if (!l.completa || l.palavras.isEmpty()) return r;
    const QString primeira = l.palavras.front().texto;
    if (primeira != QLatin1String("SELECT") && primeira != QLatin1String("WITH")) return r;
    int selects = 0;
    qsizetype inicioLista = -1, fimLista = sql.size();
    for (int k = 0; k < l.palavras.size(); ++k) {
        const auto& p = l.palavras[k];
        static const QStringList proibidas = {"INSERT", "UPDATE", "DELETE", "REPLACE", "UNION", "INTERSECT", "EXCEPT",
                                              "VALUES", "DISTINCT"};
        if (proibidas.contains(p.texto)) {
            // A function of that name (REPLACE(...)) is no statement of its own.
            qsizetype j = p.fim;
            while (j < sql.size() && sql[j].isSpace()) ++j;
            if (j >= sql.size() || sql[j] != QLatin1Char('(')) return r;
        }
        if (p.texto == QLatin1String("SELECT")) {
            ++selects;
            inicioLista = p.fim;
        } else if (p.texto == QLatin1String("FROM") && selects == 1 && fimLista == sql.size()) {
            fimLista = p.inicio;
        }
    }
    if (selects != 1) return r;
    // The result columns: between SELECT and FROM, split at the outer-level commas.
    QList<std::pair<qsizetype, qsizetype>> colunas;
    qsizetype inicio = inicioLista;
    for (qsizetype v : l.virgulas) {
        if (v < inicioLista || v >= fimLista) continue;
        colunas.push_back({inicio, v});
        inicio = v + 1;
    }
    colunas.push_back({inicio, fimLista});
    QString novo;
    qsizetype copiado = 0;
    for (const auto& [a, b] : colunas) {
        const QString texto = sql.mid(a, b - a);
        const QRegularExpressionMatch m = colunaFormatada().match(texto);
        if (!m.hasMatch() || !expressaoFechada(m.captured(2))) continue;
        const QString nome = m.captured(4);
        if (ocorrencias(sql, nome) != 1) continue;
        db::Query::FixedFormat f;
        f.places = m.captured(3).toInt();
        f.truncated = m.captured(1).compare(QLatin1String("FORMATA_VALOR_TRUNC"), Qt::CaseInsensitive) == 0;
        r.colunas.push_back({nome, f});
        // What comes before the function (blanks, comments) stays as written.
        novo += sql.mid(copiado, a + m.capturedStart(1) - copiado);
        novo += m.captured(2).trimmed() + QStringLiteral(" AS ") + nome;
        copiado = a + m.capturedEnd(4);
    }
    if (r.colunas.isEmpty()) return r;
    novo += sql.mid(copiado);
    r.sql = novo;
    return r;
}

} // namespace efd
