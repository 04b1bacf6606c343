/*
 * Assembles one SQL statement that works out a period's PIS and COFINS result in the database, and
 * opens it for an assessment record. The helpers return SQL text, not figures: usos() lists the
 * uses per credit, soma() totals them, contribuicao() prices the contribution lines, and
 * sqlResumo() pastes the pieces into a template. They share the parameter names that abreResumo()
 * binds, and contribuicao() reads the template's GRUPOS block, so it works only inside it.
 * linhasResumo() names columns of the result, so it must change together with the statement.
 */
#include "assessment/fechamento/resumo_fechamento.h"

namespace apuracao {

namespace {

// The company and its own (not associated) branches.
const char* const kEscopo =
    "(SELECT :CODIGO_EMPRESA UNION SELECT CODIGO_EMPRESA_FILIAL FROM FILIAL WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND COLIGADA = 0)";

// Uses of credits of one tax dated in the period; `tipos` picks the deductions or the refund and compensation
// requests. `credito` restricts the credits (alias C, their assessment A).
QString usos(int imposto, const QString& credito, bool pedidos) {
    // Grouping gives one row per credit, so that soma() can compare a credit's total use with what
    // it had available. The left join keeps credits without an assessment row, which anteriores()
    // places by their own period and company. A use with a null type passes neither IN nor NOT IN.
    // DATE() drops the time, so a use late on the last day still counts.
    return QStringLiteral(
               "SELECT C.ID_PC_APURACAO_CREDITO, C.VALOR_CREDITO_DISPONIVEL, SUM(U.VALOR_CREDITO_UTILIZADO) AS USADO\n"
               "  FROM PC_UTILIZACAO_CREDITO U\n"
               "  JOIN PC_APURACAO_CREDITO C ON C.ID_PC_APURACAO_CREDITO = U.ID_PC_APURACAO_CREDITO\n"
               "  LEFT JOIN APURACAO_PIS_COFINS A ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS\n"
               " WHERE C.CODIGO_TIPO_IMPOSTO = %1 AND %2\n"
               "   AND U.TIPO_UTILIZACAO %3 ('PER', 'DCOMP')\n"
               "   AND DATE(U.PERIODO_UTILIZACAO) BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL)\n"
               " GROUP BY C.ID_PC_APURACAO_CREDITO, C.VALOR_CREDITO_DISPONIVEL")
        .arg(imposto)
        .arg(credito, pedidos ? QStringLiteral("IN") : QStringLiteral("NOT IN"));
}

// Credits of this assessment.
QString atuais() { return QStringLiteral("C.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS"); }

// Credits of earlier periods of the company scope.
QString anteriores() {
    // The credit's own period and the assessment's company come first, each with the other table
    // as fallback. The comparison is strict: for a period starting on 1 March, a credit of 28
    // February counts and one of 1 March does not.
    return QStringLiteral("DATE(COALESCE(C.PERIODO_APURACAO, A.DATA_INICIAL)) < DATE(:DATA_INICIAL)\n"
                          "   AND COALESCE(A.CODIGO_EMPRESA, C.CODIGO_EMPRESA) IN %1")
        .arg(QLatin1String(kEscopo));
}

// Sum of the uses: each use counts once; a credit whose uses exceed what it had available is left out.
QString soma(int imposto, const QString& credito, bool pedidos, bool limitaDisponivel) {
    // The limit is tested outside usos() because USADO is an aggregate there; the small tolerance
    // absorbs rounding residue. With 100.00 available, uses of 60.00 and 40.00 count in full,
    // while 60.00 and 40.01 drop the credit's whole 100.01 instead of being cut to 100.00.
    // COALESCE turns a period without uses into 0, so the total due does not become null.
    return QStringLiteral("COALESCE((SELECT SUM(USADO) FROM (%1) %2), 0)")
        .arg(usos(imposto, credito, pedidos),
             limitaDisponivel ? QStringLiteral("WHERE USADO <= COALESCE(VALOR_CREDITO_DISPONIVEL, 0) + 0.000001")
                              : QString());
}

// The contribution of the period of one tax, before the regime decides its column. The documents' groups make the
// contribution lines of the tax (code and rate, as the run stores them); each line owes its base, with its
// calculation-base adjustments, times its rate, rounded once. An adjustment counts once: under the line of its code
// and rate or, without a rate, under the line the run gave it (PKG_APURACAO_PIS_COFINS_LINHA_CONTRIBUICAO).
// Under the cumulative regime the returns come off, each note's amount of a rate rounded once, as the run takes
// them off.
QString contribuicao(bool pis) {
    // Both taxes share the statement below and differ just in these names. The tax code must agree
    // with the 3 and 4 that sqlResumo() passes to soma().
    const QString aliq = pis ? QStringLiteral("ALIQ_PIS") : QStringLiteral("ALIQ_COFINS");
    const QString base = pis ? QStringLiteral("BASE_PIS") : QStringLiteral("BASE_COFINS");
    const QString imposto = pis ? QStringLiteral("3") : QStringLiteral("4");
    const QString devolucao = pis ? QStringLiteral("VALOR_PIS") : QStringLiteral("VALOR_COFINS");
    // Groups that differ in CST or in the other tax's rate are joined before rounding: two bases
    // of 10.30 at 0.65 give 20.60 * 0.65 / 100 = 0.13, while rounding each apart would give 0.07 +
    // 0.07 = 0.14. Base adjustments act before the rate, so 1000.00 plus an increase of 200.00 at
    // 1.65 gives 19.80; PC_AJUSTE_CONTRIBUICAO rows change the contribution itself. Rates are
    // compared at four decimals, and a line with rate zero takes no base adjustment.
    return QStringLiteral(
               "(COALESCE((SELECT SUM(ROUND((ROUND(BASE, 2) + ROUND(AJ, 2)) * ROUND(ALIQ, 4) / 100, 2))\n"
               "  FROM (\n"
               "   SELECT L.*, COALESCE((SELECT SUM(CASE WHEN B.TIPO_AJUSTE = 1 THEN B.VALOR ELSE -B.VALOR END)\n"
               "                           FROM PC_AJUSTE_CONTRIBUICAO_BC B\n"
               "                          WHERE B.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS\n"
               "                            AND B.CODIGO_TIPO_IMPOSTO = %3 AND B.CODIGO_CONTRIBUICAO = L.COD_CONT\n"
               "                            AND L.ALIQ > 0\n"
               "                            AND CASE WHEN COALESCE(B.ALIQUOTA, 0) = 0\n"
               "                                     THEN (SELECT ROUND(C.ALIQUOTA, 4) FROM PC_CONTRIBUICAO C\n"
               "                                            WHERE C.ID_PC_CONTRIBUICAO =\n"
               "                                                  PKG_APURACAO_PIS_COFINS_LINHA_CONTRIBUICAO(\n"
               "                                                    :ID_APURACAO_PIS_COFINS, %3, B.CODIGO_CONTRIBUICAO, 0))\n"
               "                                          = ROUND(L.ALIQ, 4)\n"
               "                                     ELSE ROUND(B.ALIQUOTA, 4) = ROUND(L.ALIQ, 4) END), 0) AS AJ\n"
               "     FROM (SELECT COD_CONT, MAX(%1) AS ALIQ, SUM(%2) AS BASE\n"
               "             FROM GRUPOS GROUP BY COD_CONT, ROUND(%1, 4)) L)), 0)\n"
               " + COALESCE((SELECT SUM(CASE WHEN J.TIPO_AJUSTE = 1 THEN J.VALOR ELSE -J.VALOR END)\n"
               "               FROM PC_AJUSTE_CONTRIBUICAO J\n"
               "              WHERE J.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS AND J.CODIGO_TIPO_IMPOSTO = %3\n"
               "                AND J.TIPO_AJUSTE IN (0, 1)), 0)\n"
               " - CASE WHEN :CODIGO_INCIDENCIA_TRIBUTARIA = 2 THEN COALESCE((SELECT SUM(DEVOLVIDO) FROM\n"
               "              (SELECT ROUND(SUM(D.%4), 2) AS DEVOLVIDO\n"
               "                 FROM V_NOTA_ENTRADA_PIS_COFINS D\n"
               "                WHERE D.NOTA_DEVOLUCAO = 1 AND D.CODIGO_EMPRESA IN %5\n"
               "                  AND DATE(D.DATA_SAIDA_ENTRADA) BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL)\n"
               "                  AND D.%4 > 0\n"
               "                GROUP BY D.ID_NOTA_FISCAL, ROUND(D.%6, 4))), 0)\n"
               "   ELSE 0 END)")
        .arg(aliq, base, imposto, devolucao, QLatin1String(kEscopo),
             pis ? QStringLiteral("ALIQUOTA_PIS") : QStringLiteral("ALIQUOTA_COFINS"));
}

} // namespace

// Returns SQL text that expects the caller's query to use the alias O. `regime` is pasted before
// "= 2" without parentheses, so a compound expression must bring its own. A null regime, or a type
// other than 1 and 2, falls to ELSE and leaves the type as it is.
QString codigoDaOperacao(const QString& regime) {
    return QStringLiteral("CASE WHEN %1 = 2 AND O.TIPO_CONTRIBUICAO IN (1, 2) THEN O.TIPO_CONTRIBUICAO + 50 "
                          "ELSE O.TIPO_CONTRIBUICAO END")
        .arg(regime);
}

// ORIGEM gathers the bases, GRUPOS sums them, TOTAIS computes the amounts and the last SELECT
// assigns them to columns. TOTAIS selects without a FROM, so there is one row even for a period
// with no documents.
QStringList sqlResumo() {
    // UNION ALL keeps equal rows, which a plain UNION would merge and so lose base. A null regime
    // reads as 1 both in the notes' code and in the choice of column. The total due takes off the
    // deductions but not the requests: 1000.00 with 300.00 and 200.00 deducted and 50.00 requested
    // gives 500.00. Nothing holds it at zero, so larger deductions make it negative.
    QString s = QStringLiteral(
        "WITH ORIGEM AS (\n"
        "  SELECT V.CST_PIS AS CST, COALESCE(V.ALIQUOTA_PIS, 0) AS ALIQ_PIS, COALESCE(V.ALIQUOTA_COFINS, 0) AS ALIQ_COFINS,\n"
        "         CASE WHEN :CODIGO_INCIDENCIA_TRIBUTARIA = 2 THEN 51 ELSE 1 END AS COD_CONT,\n"
        "         COALESCE(V.BASE_CALCULO_PIS, 0) AS BASE_PIS, COALESCE(V.BASE_CALCULO_COFINS, 0) AS BASE_COFINS\n"
        "    FROM V_NOTA_SAIDA_PIS_COFINS V\n"
        "   WHERE V.CODIGO_EMPRESA IN @ESCOPO\n"
        "     AND DATE(V.DATA_EMISSAO) BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL)\n"
        "     AND V.RATEIO_CREDITO IN ('EX', 'MI', 'NT')\n"
        "  UNION ALL\n"
        "  SELECT O.CST_PIS, COALESCE(O.ALIQUOTA_PIS, 0), COALESCE(O.ALIQUOTA_COFINS, 0), @CODIGO_OPERACAO,\n"
        "         COALESCE(O.BASE_CALCULO_PIS, 0), COALESCE(O.BASE_CALCULO_COFINS, 0)\n"
        "    FROM PC_OUTRAS_CONTRIBUICOES O\n"
        "   WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS\n"
        "     AND (COALESCE(O.ALIQUOTA_PIS, 0) > 0 OR COALESCE(O.ALIQUOTA_COFINS, 0) > 0)),\n"
        "GRUPOS AS (\n"
        "  SELECT CST, ALIQ_PIS, ALIQ_COFINS, COD_CONT, SUM(BASE_PIS) AS BASE_PIS, SUM(BASE_COFINS) AS BASE_COFINS\n"
        "    FROM ORIGEM GROUP BY CST, ALIQ_PIS, ALIQ_COFINS, COD_CONT),\n"
        "TOTAIS AS (\n"
        "  SELECT ROUND(@CONT_PIS, 2) AS CONT_PIS, ROUND(@CONT_COFINS, 2) AS CONT_COFINS,\n"
        "         ROUND(@ATUAL_PIS, 2) AS ATUAL_PIS, ROUND(@ATUAL_COFINS, 2) AS ATUAL_COFINS,\n"
        "         ROUND(@ANTERIOR_PIS, 2) AS ANTERIOR_PIS, ROUND(@ANTERIOR_COFINS, 2) AS ANTERIOR_COFINS,\n"
        "         ROUND(@PEDIDOS_PIS, 2) AS PEDIDOS_PIS, ROUND(@PEDIDOS_COFINS, 2) AS PEDIDOS_COFINS)\n"
        "SELECT /*PRG# 8794*/\n"
        "       CASE WHEN COALESCE(:CODIGO_INCIDENCIA_TRIBUTARIA, 1) = 1 THEN CONT_PIS ELSE 0 END AS VALOR_CONTRIBUICAO_PIS,\n"
        "       CASE WHEN COALESCE(:CODIGO_INCIDENCIA_TRIBUTARIA, 1) = 1 THEN CONT_COFINS ELSE 0 END AS VALOR_CONTRIBUICAO_COFINS,\n"
        "       CASE WHEN :CODIGO_INCIDENCIA_TRIBUTARIA = 2 THEN CONT_PIS ELSE 0 END AS VALOR_CONT_PIS_CUMULATIVO,\n"
        "       CASE WHEN :CODIGO_INCIDENCIA_TRIBUTARIA = 2 THEN CONT_COFINS ELSE 0 END AS VALOR_CONT_COFINS_CUMULATIVO,\n"
        "       ATUAL_PIS AS CREDITO_ATUAL_PIS, ATUAL_COFINS AS CREDITO_ATUAL_COFINS,\n"
        "       ANTERIOR_PIS AS CREDITO_ANTERIOR_PIS, ANTERIOR_COFINS AS CREDITO_ANTERIOR_COFINS,\n"
        "       PEDIDOS_PIS AS CREDITO_GERAL_PIS_EXB, PEDIDOS_COFINS AS CREDITO_GERAL_COFINS_EXB,\n"
        "       ROUND(CONT_PIS - ATUAL_PIS - ANTERIOR_PIS, 2) AS TOTAL_PIS_DEVIDO,\n"
        "       ROUND(CONT_COFINS - ATUAL_COFINS - ANTERIOR_COFINS, 2) AS TOTAL_COFINS_DEVIDO\n"
        "  FROM TOTAIS");
    // Requests on this period's credits and on earlier ones form a single figure, without the
    // available-amount limit applied to the earlier deductions.
    auto pedidos = [](int imposto) {
        return QStringLiteral("(%1 + %2)").arg(soma(imposto, atuais(), true, false), soma(imposto, anteriores(), true, false));
    };
    // No inserted text contains an @ marker and no marker is the beginning of another, so the
    // order of the replacements does not matter. A new marker must keep both conditions.
    s.replace(QLatin1String("@CONT_PIS"), contribuicao(true))
        .replace(QLatin1String("@CONT_COFINS"), contribuicao(false))
        .replace(QLatin1String("@ATUAL_PIS"), soma(3, atuais(), false, false))
        .replace(QLatin1String("@ATUAL_COFINS"), soma(4, atuais(), false, false))
        .replace(QLatin1String("@ANTERIOR_PIS"), soma(3, anteriores(), false, true))
        .replace(QLatin1String("@ANTERIOR_COFINS"), soma(4, anteriores(), false, true))
        .replace(QLatin1String("@PEDIDOS_PIS"), pedidos(3))
        .replace(QLatin1String("@PEDIDOS_COFINS"), pedidos(4))
        .replace(QLatin1String("@ESCOPO"), QLatin1String(kEscopo))
        .replace(QLatin1String("@CODIGO_OPERACAO"), codigoDaOperacao(QStringLiteral(":CODIGO_INCIDENCIA_TRIBUTARIA")));
    return s.split(QLatin1Char('\n'));
}

// The column names must match the aliases of the last SELECT in sqlResumo(). The list is built on
// the first call and lives until the program ends, so callers may keep the reference.
const std::vector<LinhaResumo>& linhasResumo() {
    static const std::vector<LinhaResumo> linhas = {
        {"VALOR_CONTRIBUICAO_PIS", "VALOR_CONTRIBUICAO_COFINS", "    Total Contribuição Não-Cumulativa"},
        {"VALOR_CONT_PIS_CUMULATIVO", "VALOR_CONT_COFINS_CUMULATIVO", "    Total Contribuição Cumulativa"},
        {"CREDITO_ATUAL_PIS", "CREDITO_ATUAL_COFINS", "    Crédito Descontado (Apurado no Período)"},
        {"CREDITO_ANTERIOR_PIS", "CREDITO_ANTERIOR_COFINS", "    Crédito Descontado (Período Anterior)"},
        {"CREDITO_GERAL_PIS_EXB", "CREDITO_GERAL_COFINS_EXB", "    Crédito Descontado (PER/DECOMP) "},
        {"TOTAL_PIS_DEVIDO", "TOTAL_COFINS_DEVIDO", "    Total da Contribuição Devida"}};
    return linhas;
}

// Goes by position and not by name, which works because every column of the statement is an
// amount.
void formataResumo(db::Dataset& resumo) {
    for (int i = 0; i < resumo.fieldCount(); ++i) resumo.fieldDef(i).displayFormat = QStringLiteral("#,0.00");
}

// `registro` must stand on the wanted assessment, since all five parameters come from its current
// row. Later changes to the record reach the summary only when this runs again.
void abreResumo(db::Query& resumo, db::Dataset& registro) {
    resumo.close();
    // The text is the same for every assessment, so it is set once and later calls change just the
    // parameters. A statement already present is kept.
    if (resumo.sqlText().trimmed().isEmpty()) resumo.setSql(sqlResumo());
    // Q_ResumoBeforeOpen: the regime of the record.
    resumo.bind("CODIGO_INCIDENCIA_TRIBUTARIA", registro["CODIGO_INCIDENCIA_TRIBUTARIA"].value());
    resumo.bind("DATA_INICIAL", db::Value(registro["DATA_INICIAL"].asDate()));
    resumo.bind("DATA_FINAL", db::Value(registro["DATA_FINAL"].asDate()));
    resumo.bind("ID_APURACAO_PIS_COFINS", registro["ID_APURACAO_PIS_COFINS"].value());
    resumo.bind("CODIGO_EMPRESA", registro["CODIGO_EMPRESA"].value());
    resumo.open();
    // Runs after open() because it walks the fields of the result.
    formataResumo(resumo);
}

} // namespace apuracao
