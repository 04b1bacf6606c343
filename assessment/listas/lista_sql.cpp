/*
 * Describes in SQL how the seven entry lists of an assessment are read and stored, and turns such
 * a description into a working query. A sql... function fills a SqlLista with the table, its key,
 * its stored columns and the SELECT behind the grid, using the text helpers above it for stamps,
 * split columns and table functions. The instala function then takes that description and derives
 * the insert, update, delete and row-refetch statements from the same column list. Reading and
 * writing therefore meet only through column names: a name in colunas must exist in the table and
 * come back from consulta under the same name.
 */
#include "assessment/listas/lista_sql.h"

#include "platform/db/query.h"
#include "platform/db/update_sql.h"

namespace lancamentos {
namespace {

// Spliced into comma-separated column texts that are later split on comma plus space, so the names
// here must keep exactly that separator; another spacing would leave blanks inside a column name.
const QString kCarimbos = QStringLiteral("USUARIO_CRIACAO, DATA_CRIACAO, USUARIO_ALTERACAO, DATA_ALTERACAO");

/// "user - dd/mm/yyyy hh:mm" of a stamp pair, empty when the row has no such stamp.
QString textoCarimbo(const QString& alias, const QString& tipo, bool segundos = false) {
    // A null date gives NULL for the whole text, while a null user only leaves its part empty,
    // because one null operand would otherwise make the entire concatenation null. A row stamped
    // by ABC on 5 March 2024 at 14:07 reads "ABC - 05/03/2024 14:07", with ":00" or the real
    // seconds after it when segundos is set.
    return QStringLiteral("CASE WHEN %1.DATA_%2 IS NULL THEN NULL ELSE COALESCE(%1.USUARIO_%2, '') || ' - ' || "
                          "STRFTIME('%3', %1.DATA_%2) END")
        .arg(alias, tipo, segundos ? QStringLiteral("%d/%m/%Y %H:%M:%S") : QStringLiteral("%d/%m/%Y %H:%M"));
}

// Gives two finished select items with no comma before or after, so the caller supplies the
// separators. The aliases CRIACAO and ALTERACAO are display texts and stand beside the raw
// USUARIO_ and DATA_ columns, which are the ones stored.
QString carimbosExibidos(const QString& alias, bool segundos = false) {
    return textoCarimbo(alias, "CRIACAO", segundos) + " AS CRIACAO,\n       " +
           textoCarimbo(alias, "ALTERACAO", segundos) + " AS ALTERACAO";
}

/// The sums of the MI, NT and EX parts of a credit row, per tax.
QString somasDaDivisao(const QString& a) {
    // Each part is coalesced to 0 on its own, since a single null would turn the sum null: parts
    // of 600, null and 150 give 750. The cast makes the result real even when the parts are whole
    // numbers. The aliases BASE_CREDITO_ and VALOR_CREDITO_ exist only in the query and are not
    // stored columns.
    QStringList l;
    for (const char* imposto : {"PIS", "COFINS"}) {
        l << QStringLiteral("CAST(COALESCE(%1.BASE_%2_MI, 0) + COALESCE(%1.BASE_%2_NT, 0) + COALESCE(%1.BASE_%2_EX, 0) "
                            "AS REAL) AS BASE_CREDITO_%2")
                 .arg(a, imposto);
        l << QStringLiteral("CAST(COALESCE(%1.VALOR_%2_MI, 0) + COALESCE(%1.VALOR_%2_NT, 0) + COALESCE(%1.VALOR_%2_EX, 0) "
                            "AS REAL) AS VALOR_CREDITO_%2")
                 .arg(a, imposto);
    }
    return l.join(",\n       ");
}

// Yields 12 names, two taxes by three parts by base and value: BASE_PIS_MI, VALOR_PIS_MI,
// BASE_PIS_NT and so on, then the same for COFINS. The credit lists append this block to their own
// columns and later cut it off by its length, so it has to stay in one piece at the end of
// colunas.
QStringList divisao() {
    QStringList l;
    for (const char* imposto : {"PIS", "COFINS"})
        for (const char* parte : {"MI", "NT", "EX"})
            l << QStringLiteral("BASE_%1_%2").arg(imposto, parte) << QStringLiteral("VALOR_%1_%2").arg(imposto, parte);
    return l;
}

// Turns DATA and VALOR with alias A into "A.DATA, A.VALOR". The qualifier is needed because joined
// tables repeat some names, such as CODIGO_CONTA_CONTABIL, and a bare name would be ambiguous.
QString prefixadas(const QString& alias, const QStringList& colunas) {
    QStringList l;
    for (const QString& c : colunas) l << alias + "." + c;
    return l.join(", ");
}

/// A credit list read from its table function: the table's own columns, the descriptions the function gives, the
/// split it computes with the period's apportionment, and the sums of the split.
QString daFuncao(const QString& funcao, const QStringList& proprias, const QString& descricoes, const QString& ordem) {
    // The split is added here from divisao(), so proprias must come without it, or those columns
    // would be selected twice. The names in descricoes must already carry the alias F, as they are
    // inserted unchanged.
    QStringList colunas;
    for (const QString& c : proprias) colunas << "F." + c;
    for (const QString& c : divisao()) colunas << "F." + c;
    // The function's arguments are positional and run NT, MI, EX, unlike the MI, NT, EX order of
    // the split columns; swapping two would apportion the credit wrongly without any error. The
    // query needs all seven parameters bound before it opens. With an empty ordem there is no
    // ORDER BY, and the rows come in whatever order the function delivers them.
    return QStringLiteral("/*PRG# 8794*/ SELECT %1,\n       %2, F.TIPO_CREDITO,\n       %3,\n       F.CRIACAO, F.ALTERACAO\n"
                          "  FROM %4(:ID_APURACAO_PIS_COFINS, :PERCENTUAL_NT, :PERCENTUAL_MI, :PERCENTUAL_EX,\n"
                          "       :PERCENTUAL_NT_CP, :PERCENTUAL_MI_CP, :PERCENTUAL_EX_CP) F%5")
        .arg(colunas.join(", "), descricoes, somasDaDivisao("F"), funcao, ordem.isEmpty() ? QString() : "\n ORDER BY " + ordem);
}

// Accounts, cost objects and CST that the credit and other-operation lists show beside their codes.
const QString kContaObjetoCst = QStringLiteral(
    "  LEFT JOIN CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL\n"
    "  LEFT JOIN OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO\n"
    "  LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS ST ON ST.CODIGO_SITUACAO_PIS_COFINS = X.CST_PIS\n");

} // namespace

// Combines stored rows, marked 'M' in TIPO, with rows computed from return invoices, marked 'A'.
// The computed rows have no record in the table and all carry key 0, so the key cannot tell one
// from another and TIPO is what separates them from stored rows.
SqlLista sqlAjustesContribuicao() {
    SqlLista s;
    s.tabela = "PC_AJUSTE_CONTRIBUICAO";
    s.chave = "ID_PC_AJUSTE_CONTRIBUICAO";
    // ALIQUOTA follows the stamps only because it is appended last. The position has no effect on
    // storage, as the insert builds its names and its values from this same list.
    s.colunas = QStringLiteral("ID_PC_AJUSTE_CONTRIBUICAO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, "
                               "CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, ")
                    .append(kCarimbos)
                    .append(", ALIQUOTA")
                    .split(", ");
    // The creation stamp goes into the INSERT but is left out of the UPDATE's SET list, so
    // changing a row cannot overwrite who created it and when. Both columns are still compared
    // when the row is refetched.
    s.soNaInclusao = QStringList{"USUARIO_CRIACAO", "DATA_CRIACAO"};
    // Manual rows (every stored one, so that each can be changed or deleted), then the returns of the period under
    // the cumulative regime, one row per document, rate and tax.
    QString automaticas;
    // Adds one SELECT per tax. The first arg call fills every %1 with the tax code, and the second
    // fills the remaining %2 and %3 with the value and rate columns. Items with no positive value
    // are dropped before the sum, so two items of 6.50 and 3.25 on the same document, date and
    // rate make one row of 9.75. The DATE calls strip the time, which keeps documents issued
    // during the last day of the period. If the bound incidence code is not 2, these parts return
    // nothing and only stored rows remain.
    for (auto [tipo, coluna, aliquota] : {std::tuple{3, "VALOR_PIS", "ALIQUOTA_PIS"},
                                          std::tuple{4, "VALOR_COFINS", "ALIQUOTA_COFINS"}})
        automaticas += QStringLiteral(
                           "UNION ALL\n"
                           "/*PRG# 8794*/ SELECT 'A', 0, :ID_APURACAO_PIS_COFINS, 0, %1, 0, :CODIGO_AJUSTE,\n"
                           "       CAST(V.NUMERO_DOCUMENTO AS TEXT), V.DATA_EMISSAO, SUM(V.%2),\n"
                           "       'Devolução Ref. NFe ' || R.NUMERO_DOCUMENTO || ' = NFe ' || V.NUMERO_DOCUMENTO,\n"
                           "       V.%3, USER(), SYSDATE(), USER(), SYSDATE(),\n"
                           "       T.DESCRICAO, 'Redução', J.DESCRICAO, USER() || ' - ' || ' Automático',\n"
                           "       USER() || ' - ' || ' Automático'\n"
                           "  FROM V_NOTA_ENTRADA_PIS_COFINS V\n"
                           "  JOIN NOTA_FISCAL_DEVOLUCAO D ON D.ID_NOTA_FISCAL_DEVOLUCAO = V.ID_NOTA_FISCAL\n"
                           "  JOIN NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_REFERENCIADA\n"
                           "  JOIN TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = %1\n"
                           "  LEFT JOIN AJUSTE_PIS_COFINS J ON J.CODIGO_AJUSTE = :CODIGO_AJUSTE\n"
                           " WHERE V.NOTA_DEVOLUCAO = 1 AND V.%2 > 0 AND :CODIGO_INCIDENCIA_TRIBUTARIA = 2\n"
                           "   AND (V.CODIGO_EMPRESA = :CODIGO_EMPRESA OR V.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL\n"
                           "        FROM FILIAL F WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA AND F.COLIGADA = 0))\n"
                           "   AND DATE(V.DATA_EMISSAO) BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL)\n"
                           " GROUP BY V.NUMERO_DOCUMENTO, V.DATA_EMISSAO, V.%3, T.DESCRICAO, R.NUMERO_DOCUMENTO, "
                           "J.DESCRICAO\n")
                           .arg(tipo)
                           .arg(QString::fromLatin1(coluna), QString::fromLatin1(aliquota));
    // UNION ALL matches columns by position and takes the names from this first SELECT, so a
    // column added here must be added at the same place in the automatic SELECT above, which has
    // the same 21 columns. The WHERE text ends in a line break because the next part starts
    // directly with UNION ALL.
    s.consulta = QStringLiteral("SELECT 'M' AS TIPO, A.ID_PC_AJUSTE_CONTRIBUICAO, A.ID_APURACAO_PIS_COFINS, "
                                "A.CODIGO_CONTRIBUICAO, A.CODIGO_TIPO_IMPOSTO,\n"
                                "       A.TIPO_AJUSTE, A.CODIGO_AJUSTE, A.NUMERO_DOCUMENTO, A.DATA, A.VALOR, "
                                "A.DESCRICAO_AJUSTE, A.ALIQUOTA,\n"
                                "       A.USUARIO_CRIACAO, A.DATA_CRIACAO, A.USUARIO_ALTERACAO, A.DATA_ALTERACAO,\n"
                                "       T.DESCRICAO AS DESC_TIPO_IMPOSTO,\n"
                                "       CASE WHEN A.TIPO_AJUSTE = 0 THEN 'Redução' ELSE 'Acréscimo' END AS "
                                "DESC_TIPO_AJUSTE,\n"
                                "       J.DESCRICAO AS DESC_AJUSTE,\n       ") +
                 carimbosExibidos("A", true) +
                 QStringLiteral("\n  FROM PC_AJUSTE_CONTRIBUICAO A\n"
                                "  LEFT JOIN TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = A.CODIGO_TIPO_IMPOSTO\n"
                                "  LEFT JOIN AJUSTE_PIS_COFINS J ON J.CODIGO_AJUSTE = A.CODIGO_AJUSTE\n"
                                " WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS\n") +
                 automaticas;
    return s;
}

// Besides the signed type, the query spreads VALOR over two columns so that increases and
// reductions can be totalled apart: 200 with TIPO_AJUSTE 1 gives VALOR_ACRESCIMO 200 and
// VALOR_REDUCAO 0, and with type 0 the reverse. Contribution codes other than 1, 2 and 51 get a
// null description.
SqlLista sqlAjustesBC() {
    SqlLista s;
    s.tabela = "PC_AJUSTE_CONTRIBUICAO_BC";
    s.chave = "ID_PC_AJUSTE_CONTRIBUICAO_BC";
    // No creation stamp is stored for this list; the USUARIO_CRIACAO and DATA_CRIACAO that the
    // query returns are session values for display. CODIGO_CONTRIBUICAO and ALIQUOTA get special
    // treatment in the UPDATE that instala builds.
    s.colunas = QStringLiteral("ID_PC_AJUSTE_CONTRIBUICAO_BC, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, "
                               "CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, USUARIO_ALTERACAO, "
                               "DATA_ALTERACAO, CODIGO_CONTA_CONTABIL, CST, CODIGO_CONTRIBUICAO, ALIQUOTA")
                    .split(", ");
    // The list shows the session's user and time in place of the stamps.
    s.calculadas = QStringList{"USUARIO_ALTERACAO", "DATA_ALTERACAO"};
    // Every row of the assessment is listed, also one whose account is gone (blank account), since the contribution
    // summary adds them all.
    s.consulta = QStringLiteral(
        "SELECT A.ID_PC_AJUSTE_CONTRIBUICAO_BC, A.ID_APURACAO_PIS_COFINS, A.CODIGO_TIPO_IMPOSTO, A.TIPO_AJUSTE,\n"
        "       A.CODIGO_AJUSTE, A.NUMERO_DOCUMENTO, A.DATA, A.VALOR, A.DESCRICAO_AJUSTE, A.CST,\n"
        "       COALESCE(A.ALIQUOTA, 0) AS ALIQUOTA, A.CODIGO_CONTA_CONTABIL, A.CODIGO_CONTRIBUICAO,\n"
        "       CAST(CASE WHEN A.TIPO_AJUSTE = 1 THEN A.VALOR ELSE 0 END AS REAL) AS VALOR_ACRESCIMO,\n"
        "       CAST(CASE WHEN A.TIPO_AJUSTE = 0 THEN A.VALOR ELSE 0 END AS REAL) AS VALOR_REDUCAO,\n"
        "       USER() AS USUARIO_CRIACAO, SYSDATE() AS DATA_CRIACAO, USER() AS USUARIO_ALTERACAO,\n"
        "       SYSDATE() AS DATA_ALTERACAO, T.DESCRICAO AS DESC_TIPO_IMPOSTO,\n"
        "       CASE WHEN A.TIPO_AJUSTE = 0 THEN 'Redução' ELSE 'Acréscimo' END AS DESC_TIPO_AJUSTE,\n"
        "       USER() || ' - ' || ' Automático' AS CRIACAO, USER() || ' - ' || ' Automático' AS ALTERACAO,\n"
        "       C.CONTA, C.DESCRICAO AS DESC_CONTA_CONTABIL,\n"
        "       CASE A.CODIGO_CONTRIBUICAO WHEN 1 THEN '01 - Contribuição não-cumulativa apurada a alíquota básica'\n"
        "            WHEN 2 THEN '02 - Contribuição não-cumulativa apurada a alíquotas diferenciadas'\n"
        "            WHEN 51 THEN '51 - Contribuição cumulativa apurada a alíquota básica' END AS "
        "DESC_TIPO_CONTRIBUICAO\n"
        "  FROM PC_AJUSTE_CONTRIBUICAO_BC A\n"
        "  JOIN TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = A.CODIGO_TIPO_IMPOSTO\n"
        "  LEFT JOIN CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = A.CODIGO_CONTA_CONTABIL\n"
        " WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS");
    return s;
}

// Every stored row is listed, whatever its codes, so that each can be changed or deleted.
SqlLista sqlAjustesCreditos() {
    SqlLista s;
    s.tabela = "PC_AJUSTE_CREDITO";
    s.chave = "ID_PC_AJUSTE_CREDITO";
    // The text ends in a comma and space so that the stamp names can be appended before the split;
    // without it, CODIGO_CONTA_CONTABIL and USUARIO_CRIACAO would fuse into one name.
    s.colunas = QStringLiteral("ID_PC_AJUSTE_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, "
                               "CODIGO_TIPO_CREDITO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, "
                               "DESCRICAO_AJUSTE, ALIQUOTA, ORIGEM_CREDITO, ORIGEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ")
                    .append(kCarimbos)
                    .split(", ");
    // The origin of the entry is written once, on insert, and a later change leaves it as it was.
    // The creation stamps are not listed here, so the UPDATE writes them back with the values the
    // row holds.
    s.soNaInclusao = QStringList{"ORIGEM_LANCAMENTO"};
    // Selecting the stored columns straight from colunas keeps the query and the write statements
    // in step: a column added there is read and saved together. The descriptions come through left
    // joins, so an unknown code gives a blank text and not a missing row. ORIGEM_CREDITO 0 shows
    // as "0 - Operações próprias" and any other non-null value takes the second text. Revenue
    // codes outside 1 to 3 leave DESC_RECEITA null.
    s.consulta = QStringLiteral("SELECT ") + prefixadas("A", s.colunas) +
                 QStringLiteral(
                     ",\n       TC.DESCRICAO AS DESC_TIPO_CREDITO, J.DESCRICAO AS DESC_AJUSTE, T.DESCRICAO AS "
                     "DESC_TIPO_IMPOSTO,\n"
                     "       C.CONTA AS CONTA_CONTABIL, C.DESCRICAO AS DESCRICAO_CONTA_CONTABIL,\n"
                     "       A.ORIGEM_CREDITO || ' - ' || CASE WHEN A.ORIGEM_CREDITO = 0 THEN 'Operações próprias'\n"
                     "            ELSE 'Evento de incorporação, cisão ou fusão' END AS desc_origem_credito,\n"
                     "       CASE A.CODIGO_TIPO_RECEITA WHEN 1 THEN 'MI' WHEN 2 THEN 'NT' WHEN 3 THEN 'EX' END AS "
                     "DESC_RECEITA,\n"
                     "       CASE WHEN A.TIPO_AJUSTE = 0 THEN 'Redução' ELSE 'Acréscimo' END AS DESC_TIPO_AJUSTE,\n"
                     "       ") +
                 carimbosExibidos("A") +
                 QStringLiteral("\n  FROM PC_AJUSTE_CREDITO A\n"
                                "  LEFT JOIN TIPO_CREDITO_PIS_COFINS TC ON TC.CODIGO_CREDITO = A.CODIGO_TIPO_CREDITO\n"
                                "  LEFT JOIN AJUSTE_PIS_COFINS J ON J.CODIGO_AJUSTE = A.CODIGO_AJUSTE\n"
                                "  LEFT JOIN TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = A.CODIGO_TIPO_IMPOSTO\n"
                                "  LEFT JOIN CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = A.CODIGO_CONTA_CONTABIL\n"
                                " WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS");
    return s;
}

// The three credit lists read the table functions of the database, which split each credit again with the
// apportionment they are given; the save stores the split it computed.
SqlLista sqlOutrosCreditos() {
    SqlLista s;
    s.tabela = "PC_OUTROS_CREDITOS";
    s.chave = "ID_PC_OUTROS_CREDITOS";
    // The split on the text happens first and the 12 split columns are then added as a list,
    // giving 27 own columns followed by 12, 39 in all. All 39 are written, although the last 12
    // are recomputed on reading.
    s.colunas = QStringLiteral("ID_PC_OUTROS_CREDITOS, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO, "
                               "ID_OPERACAO_PIS_COFINS, ID_ENTIDADE, ORIGEM_CREDITO, DATA, VALOR_OPERACAO, CST_PIS, "
                               "CST_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, "
                               "VALOR_PIS, VALOR_COFINS, DESCRICAO, ORIGEM_PROCESSO, PROCESSO_REFERENCIADO, "
                               "CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO, ")
                    .append(kCarimbos)
                    .split(", ") +
                divisao();
    // The split depends on the percentages bound when the row is read, so two readings may differ
    // while the stored row is unchanged. Listing these columns here takes them out of the
    // comparison made before a change or deletion; they are still inserted and updated.
    s.calculadas = divisao();  // split again by the function
    // Passes only the first 27 of the 39 columns, since daFuncao adds the split itself. The rows
    // are ordered by company code alone, so those of one company have no fixed order among
    // themselves.
    s.consulta = daFuncao("PKG_APURACAO_PIS_COFINS_PPL_OUTROS_CREDITOS", s.colunas.mid(0, s.colunas.size() - divisao().size()),
                          "F.CODIGO_ENTIDADE, F.NOME_ENTIDADE, F.DESC_ORIGEM, F.DESC_CST, F.DESC_OPERACAO, F.CONTA, "
                          "F.DESC_CONTA_CONTABIL, F.DESC_OBJETO_CUSTO",
                          "F.CODIGO_EMPRESA");
    return s;
}

// Reads the table directly, without a table function, and has no MI, NT and EX split. The main
// table must keep the alias X, because the shared join text for account, cost object and CST
// refers to it. The CST description follows CST_PIS; CST_COFINS is selected only as a code.
SqlLista sqlOutrasContribuicoes() {
    SqlLista s;
    s.tabela = "PC_OUTRAS_CONTRIBUICOES";
    s.chave = "ID_PC_OUTRAS_CONTRIBUICOES";
    // With nothing in soNaInclusao or calculadas for this list, every column but the key is
    // rewritten by an update and every column is compared on refetch.
    s.colunas = QStringLiteral("ID_PC_OUTRAS_CONTRIBUICOES, ID_APURACAO_PIS_COFINS, ID_OPERACAO_PIS_COFINS, ID_ENTIDADE, "
                               "DATA, VALOR_OPERACAO, CST_PIS, CST_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, "
                               "ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO, ORIGEM_PROCESSO, "
                               "PROCESSO_REFERENCIADO, CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO, "
                               "TIPO_CONTRIBUICAO, ")
                    .append(kCarimbos)
                    .split(", ");
    // Every row of the assessment is listed, also one without operation or entity, since the contribution summary
    // adds them all.
    s.consulta = QStringLiteral("/*PRG# 8794*/ SELECT ") + prefixadas("X", s.colunas) +
                 QStringLiteral(",\n       O.DESCRICAO AS DESCRICAO_OPERACAO_PIS_COFINS, E.NOME AS RAZAO_SOCIAL,\n"
                                "       ST.DESCRICAO AS DESCRICAO_SITUACAO_PIS_COFINS, CC.CONTA, CC.DESCRICAO AS "
                                "DESC_CONTA_CONTABIL,\n"
                                "       OC.DESCRICAO AS DESC_OBJETO_CUSTO,\n"
                                "       CASE WHEN X.TIPO_CONTRIBUICAO = 1 THEN 'Contribuição Exclusivamente a Alíquota "
                                "Básica'\n"
                                "            ELSE 'Contribuição a Alíquotas Específicas' END AS DESC_TIPO_CONTRIBUICAO,\n"
                                "       ") +
                 carimbosExibidos("X") +
                 QStringLiteral("\n  FROM PC_OUTRAS_CONTRIBUICOES X\n"
                                "  LEFT JOIN OPERACAO_PIS_COFINS O ON O.ID_OPERACAO_PIS_COFINS = X.ID_OPERACAO_PIS_COFINS\n"
                                "  LEFT JOIN ENTIDADE E ON E.ID_ENTIDADE = X.ID_ENTIDADE\n") +
                 kContaObjetoCst + QStringLiteral(" WHERE X.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS");
    return s;
}

// Follows the same pattern as the other credits, but the date column is DATA_OPERACAO and the
// instalment columns are stored as well. Descriptions such as DESC_PARCELAS and VALOR_PARCELAS
// come from the function and have no place in colunas, so they are not saved.
SqlLista sqlAquisicao() {
    SqlLista s;
    s.tabela = "PC_AQUISICAO_BEM";
    s.chave = "ID_PC_AQUISICAO_BEM";
    s.colunas = QStringLiteral("ID_PC_AQUISICAO_BEM, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO, "
                               "IDENTIFICACAO_BEM, ORIGEM, INDICADOR_UTILIZACAO, DATA_OPERACAO, VALOR_OPERACAO, "
                               "VALOR_ENCARGO_DEDUZIR, BASE_CALCULO_CREDITO, NUMERO_PARCELAS, QUANTIDADE_PARCELAS, "
                               "CST_PIS, CST_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PIS, "
                               "ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO_BEM, ORIGEM_PROCESSO, "
                               "PROCESSO_REFERENCIADO, CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO, ")
                    .append(kCarimbos)
                    .split(", ") +
                divisao();
    s.calculadas = divisao();  // split again by the function
    // The cut leaves 31 of 43 columns. The empty last argument omits the ORDER BY.
    s.consulta = daFuncao("PKG_APURACAO_PIS_COFINS_PPL_AQUISICAO_BEM", s.colunas.mid(0, s.colunas.size() - divisao().size()),
                          "F.GRUPO_BEM, F.DESC_ORIGEM, F.DESC_PARCELAS, F.VALOR_PARCELAS, F.DESCRICAO_CST, F.CONTA, "
                          "F.DESC_CONTA_CONTABIL, F.DESC_OBJETO_CUSTO",
                          QString());
    return s;
}

// Unlike the other lists, this one stores no operation date, so there is no date column here for a
// period check to name. VALOR_BASE comes from the function for display and is not written back.
SqlLista sqlDepreciacao() {
    SqlLista s;
    s.tabela = "PC_DEPRECIACAO";
    s.chave = "ID_PC_DEPRECIACAO";
    // ORIGEM_LANCAMENTO must stay before the stamps and the split, inside the part handed to the
    // function query; a column placed after divisao() would shift the cut and lose an own column
    // from the SELECT.
    s.colunas = QStringLiteral("ID_PC_DEPRECIACAO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO, "
                               "IDENTIFICACAO_BEM, ORIGEM, INDICADOR_UTILIZACAO, VALOR_OPERACAO, VALOR_ENCARGO_DEDUZIR, "
                               "CST_PIS, CST_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PIS, "
                               "ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO_BEM, ORIGEM_PROCESSO, "
                               "PROCESSO_REFERENCIADO, CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO, "
                               "ORIGEM_LANCAMENTO, ")
                    .append(kCarimbos)
                    .split(", ") +
                divisao();
    s.calculadas = divisao();  // split again by the function
    s.consulta = daFuncao("PKG_APURACAO_PIS_COFINS_PPL_DEPRECIACAO", s.colunas.mid(0, s.colunas.size() - divisao().size()),
                          "F.VALOR_BASE, F.GRUPO_BEM, F.DESC_ORIGEM, F.DESCRICAO_CST, F.CONTA, F.DESC_CONTA_CONTABIL, "
                          "F.DESC_OBJETO_CUSTO",
                          QString());
    return s;
}

// Has to run before the list is opened, as it replaces the query's text and the way its changes
// are written. It may be run again with another description: each statement is assigned anew and
// nothing is added to the old ones.
void instala(const SqlLista& sql, db::Query& lista, db::UpdateSQL& gravacao) {
    lista.setSql(sql.consulta);
    lista.setCachedUpdates(true);
    // The query receives the address of gravacao and not a copy, so that object must stay alive as
    // long as the query can still apply changes. The statements may be filled in afterwards, as is
    // done below.
    lista.setUpdateObject(&gravacao);
    QStringList valores, atribuicoes;
    // Builds both lists in one pass. For DATA it adds ":DATA" to the insert values and "DATA =
    // :DATA" to the assignments.
    for (const QString& c : sql.colunas) {
        valores << ":" + c;
        // The key and the insert-only columns already have their insert value by now and are
        // skipped just for the UPDATE. Moving this test above the previous line would leave the
        // INSERT with fewer values than columns.
        if (c == sql.chave || sql.soNaInclusao.contains(c)) continue;
        // An empty contribution code or rate of a base adjustment is stored as code 1 and rate 0.
        if (sql.tabela == "PC_AJUSTE_CONTRIBUICAO_BC" && (c == "CODIGO_CONTRIBUICAO" || c == "ALIQUOTA"))
            atribuicoes << QStringLiteral("%1 = COALESCE(:%1, %2)").arg(c, c == "ALIQUOTA" ? "0" : "1");
        else
            atribuicoes << c + " = :" + c;
    }
    // Names and parameters come from the same list in the same order, so they match in number and
    // position. The key is among them and must have its value before the insert is applied.
    gravacao.insertSQL = QStringList{QStringLiteral("INSERT INTO %1 (%2)").arg(sql.tabela, sql.colunas.join(", ")),
                                     QStringLiteral("VALUES (%1)").arg(valores.join(", "))};
    // The row is found by :OLD_ plus the key name, the value as it was read, and the key itself is
    // not in the SET list. For PC_DEPRECIACAO the condition is "ID_PC_DEPRECIACAO =
    // :OLD_ID_PC_DEPRECIACAO".
    gravacao.modifySQL = QStringList{QStringLiteral("UPDATE %1 SET %2").arg(sql.tabela, atribuicoes.join(", ")),
                                     QStringLiteral("WHERE %1 = :OLD_%1").arg(sql.chave)};
    gravacao.deleteSQL = QStringList{QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(sql.tabela, sql.chave)};
    // The row as the list reads it (the list's own parameters bound as the list has them), by its key; a change
    // or deletion meets it still there, with every stored column the list reads as it was read.
    gravacao.fetchRowSQL = QStringList{QStringLiteral("SELECT * FROM ("), sql.consulta,
                                       QStringLiteral(") WHERE %1 = :OLD_%1").arg(sql.chave)};
    // Cleared first so that a second call does not keep the columns of the previous description.
    // The key and the insert-only columns are guarded too; only those in calculadas are exempt,
    // because their values can change from one reading to the next without any edit.
    gravacao.guardedFields.clear();
    for (const QString& c : sql.colunas)
        if (!sql.calculadas.contains(c)) gravacao.guardedFields << c;
}

} // namespace lancamentos
