// Months of the demo carried to later periods, for the files of later layouts.
#include "erpdb/demo/demo_transporte.h"

#include <QStringList>

namespace erpdb::demo {
namespace {

// `meses` later, the last day of a month to the last day of the target month.
QString desloca(const QString& coluna, int meses) {
    // Builds SQL text, not a date. A month's last day is found by adding one day and is rebuilt
    // from the month after the target: 2019-02-28 moved 12 months gives 2020-03-01 less one day,
    // 2020-02-29. Other days count on from the first of the target month, and MIN caps them at its
    // end: 30 January 2018 moved one month would reach 2 March, so 28 February wins. ISO dates
    // compare correctly as text.
    return QStringLiteral(
               "CASE WHEN %1 IS NULL THEN NULL "
               "WHEN DATE(%1, '+1 day') = DATE(%1, 'start of month', '+1 month') "
               "THEN DATE(%1, 'start of month', '+%3 months', '-1 day') "
               "ELSE MIN(DATE(%1, 'start of month', '+%2 months', '+' || (CAST(strftime('%d', %1) AS INTEGER) - 1) || "
               "' days'), DATE(%1, 'start of month', '+%3 months', '-1 day')) END")
        .arg(coluna)
        .arg(meses)
        .arg(meses + 1);
}

} // namespace

// Builds one INSERT ... SELECT from the table's own column list, so a column added to the schema
// is carried without a change here. `filtro` goes into the SQL as it stands.
void carregaMes(db::Connection& c, const Transporte& t, const QString& tabela, const QString& filtro,
                const QHash<QString, QString>& proprias) {
    // Columns are parted by '|' because a declared type such as NUMBER(7,4) holds a comma itself.
    const QStringList colunas = c.scalar(QStringLiteral("SELECT group_concat(name || ':' || type || ':' || pk, '|') "
                                                        "FROM pragma_table_info('%1')").arg(tabela))
                                    .toString()
                                    .split(QLatin1Char('|'));
    const bool sequencia =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM SEQUENCIA WHERE NOME = 'SQ_%1'").arg(tabela)).toInt() > 0;
    QStringList nomes, valores;
    QString chaveNova;
    for (const QString& descricao : colunas) {
        const QStringList d = descricao.split(QLatin1Char(':'));
        const QString nome = d.value(0), tipo = d.value(1).toUpper();
        QString valor;
        // The order of the branches matters: an expression from `proprias` beats every rule, and
        // the fixed offsets come before the primary key test, so a document key is shifted rather
        // than renumbered.
        if (proprias.contains(nome)) valor = proprias.value(nome);
        else if (nome == QLatin1String("ID_APURACAO_PIS_COFINS")) valor = QStringLiteral("%1 + %2").arg(nome).arg(t.apuracoes);
        else if (nome.startsWith(QLatin1String("ID_NOTA_FISCAL")) || nome.startsWith(QLatin1String("SEQUENCIAL_NOTA")) ||
                 nome == QLatin1String("ID_PC_APURACAO_CREDITO"))
            valor = QStringLiteral("%1 + %2").arg(nome).arg(t.documentos);
        else if (d.value(2) == QLatin1String("1") && tipo == QLatin1String("INTEGER")) chaveNova = nome;
        else if (tipo == QLatin1String("DATE")) valor = desloca(nome, t.meses);
        else if (tipo == QLatin1String("DATETIME")) valor = QStringLiteral("DATETIME(%1, '+%2 months')").arg(nome).arg(t.meses);
        else valor = nome;
        // A key left to SQLite has no expression and drops out of both lists. A column meant to be
        // null needs the text NULL, not an empty one.
        if (valor.isEmpty()) continue;
        nomes << nome;
        valores << valor;
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
               .arg(tabela, nomes.join(QLatin1String(", ")), valores.join(QLatin1String(", ")), filtro));
    // Keys assigned by the INSERT bypass the sequence, so it is raised to the highest one; MAX
    // keeps it from ever moving back.
    if (sequencia && !chaveNova.isEmpty())
        c.exec(QStringLiteral("UPDATE SEQUENCIA SET VALOR = MAX(VALOR, COALESCE((SELECT MAX(%1) FROM %2), 0)) WHERE NOME = 'SQ_%2'")
                   .arg(chaveNova, tabela));
}

// Expects 43 decimal digits; neither length nor content is checked. For 43 ones, five rounds of
// weights 2 to 9 give 220 and the last three 2+3+4, so 229; the remainder 9 gives digit 2.
QChar digitoChave(const QString& chave43) {
    int soma = 0, peso = 2;
    for (int i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
    return QChar('0' + (resto < 2 ? 0 : 11 - resto));
}

void refazChaves(db::Connection& c, int acimaDe) {
    // A document without an issue date yields NULL, which group_concat skips, so its key stays
    // unchanged.
    const QStringList notas = c.scalar(QStringLiteral("SELECT group_concat(ID_NOTA_FISCAL || ':' || CHAVE_ACESSO || ':' || "
                                                      "SUBSTR(strftime('%Y%m', DATA_EMISSAO), 3), ',') FROM NOTA_FISCAL "
                                                      "WHERE ID_NOTA_FISCAL > %1 AND LENGTH(CHAVE_ACESSO) = 44")
                                           .arg(acimaDe))
                                  .toString()
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& n : notas) {
        const QStringList p = n.split(QLatin1Char(':'));
        // 2 + 4 + 37 = 43 digits: the old year, month and check digit are dropped, so a script may
        // write any last digit beforehand.
        const QString base = p[1].left(2) + p[2] + p[1].mid(6, 37);
        c.exec(QStringLiteral("UPDATE NOTA_FISCAL SET CHAVE_ACESSO = :C WHERE ID_NOTA_FISCAL = :I"),
               {{"C", base + digitoChave(base)}, {"I", db::Value(std::int64_t(p[0].toLongLong()))}});
    }
}


// `documentos` must not match the shifted keys, since later steps query NOTA_FISCAL again after
// its copies are in: 100000 to 199999 moved by 100000 stays clear.
void carregaApuracoes(db::Connection& c, const Transporte& t, const QList<int>& apuracoes, const QString& documentos,
                      const QString& diasReducaoZ, bool cupons) {
    QStringList chaves;
    for (int a : apuracoes) chaves << QString::number(a);
    const QString deApuracoes = QStringLiteral("ID_APURACAO_PIS_COFINS IN (%1)").arg(chaves.join(QLatin1String(", ")));
    carregaMes(c, t, QStringLiteral("APURACAO_PIS_COFINS"), deApuracoes, {{QStringLiteral("ARQUIVO_EFD"), QStringLiteral("NULL")}});
    carregaMes(c, t, QStringLiteral("NOTA_FISCAL"), documentos);
    carregaMes(c, t, QStringLiteral("ITEM_NOTA"), documentos);
    // replace() edits the string in place, hence the copy.
    QString devolucoes = documentos;
    carregaMes(c, t, QStringLiteral("NOTA_FISCAL_DEVOLUCAO"),
               devolucoes.replace(QLatin1String("ID_NOTA_FISCAL"), QLatin1String("ID_NOTA_FISCAL_DEVOLUCAO")));
    // The tax tables refer to a note by its sequence, not its ID, so the condition is translated
    // through NOTA_FISCAL.
    const QString sequencias = QStringLiteral("(SELECT SEQUENCIAL_NOTA FROM NOTA_FISCAL WHERE %1)").arg(documentos);
    carregaMes(c, t, QStringLiteral("TRIBUTACAO_SAIDA"), QStringLiteral("SEQUENCIAL_NOTA_SAIDA IN ") + sequencias);
    carregaMes(c, t, QStringLiteral("TRIBUTACAO_ENTRADA"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA IN ") + sequencias);
    carregaMes(c, t, QStringLiteral("REDUCAO_Z"), QStringLiteral("DATA BETWEEN ") + diasReducaoZ);
    if (cupons) {
        // Coupon keys move by the document offset too, so the notes keep their coupons.
        const QHash<QString, QString> cupom{{QStringLiteral("ID_CUPOM"), QStringLiteral("ID_CUPOM + %1").arg(t.documentos)}};
        carregaMes(c, t, QStringLiteral("CUPOM"), QStringLiteral("DATA BETWEEN ") + diasReducaoZ, cupom);
        carregaMes(c, t, QStringLiteral("NOTA_SAIDA"), documentos + QStringLiteral(" AND ID_CUPOM IS NOT NULL"), cupom);
    }
    // The entries; the results (contribution lines, credits and their uses) are the run's and the closing's.
    for (const char* tabela : {"PC_OUTRAS_CONTRIBUICOES", "PC_OUTROS_CREDITOS", "PC_DEPRECIACAO", "PC_AQUISICAO_BEM",
                               "PC_AJUSTE_CONTRIBUICAO", "PC_AJUSTE_CREDITO"})
        carregaMes(c, t, QString::fromLatin1(tabela), deApuracoes);
}

} // namespace erpdb::demo
