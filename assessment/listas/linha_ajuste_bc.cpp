/*
 * Tests whether a base adjustment meets at least one contribution of the period with the same code
 * and rate. It only reads, and hands the refusal back as text, so showing it and stopping the save
 * are left to the caller.
 */
#include "assessment/listas/linha_ajuste_bc.h"

#include "assessment/fechamento/resumo_fechamento.h"
#include "assessment/pagina_documentos.h"
#include "platform/core/decimal.h"
#include "platform/db/query.h"

namespace lancamentos {

QString recusaAjusteSemLinha(db::Dataset& ajuste, db::Dataset& apuracao) {
    // Type 3 is PIS; any other value is handled as COFINS.
    const bool pis = ajuste["CODIGO_TIPO_IMPOSTO"].asInteger() == 3;
    const QString aliquota = pis ? QStringLiteral("ALIQUOTA_PIS") : QStringLiteral("ALIQUOTA_COFINS");
    // The outgoing documents of the month and the other contributions with a rate, each under the code the run
    // gives it (51 and 52 in place of 01 and 02 under the cumulative regime).
    db::Query q;
    // The inner LIMIT 1 stops at the first match, so the count is 0 or 1. Rates are compared at
    // four decimals, so 1.65 matches 1.65001; a missing rate on a document counts as 0, whereas a
    // null rate on the adjustment matches nothing. A document's code is 51 under regime 2 and 1
    // otherwise.
    q.setSql(QStringLiteral(
                 "SELECT COUNT(*) FROM (\n"
                 "  SELECT 1 FROM V_NOTA_SAIDA_PIS_COFINS V\n"
                 "   WHERE V.CODIGO_EMPRESA IN %1 AND %2 AND V.RATEIO_CREDITO IN ('EX', 'MI', 'NT')\n"
                 "     AND CASE WHEN :CODIGO_INCIDENCIA_TRIBUTARIA = 2 THEN 51 ELSE 1 END = :CODIGO_CONTRIBUICAO\n"
                 "     AND ROUND(COALESCE(V.%3, 0), 4) = ROUND(:ALIQUOTA, 4)\n"
                 "  UNION ALL\n"
                 "  SELECT 1 FROM PC_OUTRAS_CONTRIBUICOES O\n"
                 "   WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS\n"
                 "     AND %4 = :CODIGO_CONTRIBUICAO\n"
                 "     AND ROUND(COALESCE(O.%3, 0), 4) = ROUND(:ALIQUOTA, 4)\n"
                 "  LIMIT 1)")
                 .arg(QLatin1String(paginas::kEscopo), paginas::noPeriodo(QStringLiteral("V.DATA_EMISSAO")), aliquota,
                      apuracao::codigoDaOperacao(QStringLiteral(":CODIGO_INCIDENCIA_TRIBUTARIA"))));
    q.bind("CODIGO_EMPRESA", apuracao["CODIGO_EMPRESA"].value())
        .bind("DATA_INICIAL", db::Value(apuracao["DATA_INICIAL"].asDate()))
        .bind("DATA_FINAL", db::Value(apuracao["DATA_FINAL"].asDate()))
        .bind("CODIGO_INCIDENCIA_TRIBUTARIA", apuracao["CODIGO_INCIDENCIA_TRIBUTARIA"].value())
        .bind("ID_APURACAO_PIS_COFINS", apuracao["ID_APURACAO_PIS_COFINS"].value())
        .bind("CODIGO_CONTRIBUICAO", ajuste["CODIGO_CONTRIBUICAO"].value())
        .bind("ALIQUOTA", ajuste["ALIQUOTA"].value())
        .open();
    // COUNT returns one row even when nothing matches, so the field can be read without an
    // emptiness test.
    if (q.field(0).asInteger() > 0) return {};
    // The code is padded to two digits, so 1 is shown as 01.
    return QStringLiteral("O ajuste da base de cálculo do %1 com o Código Contribuição %2 e a Alíquota %3 % não "
                          "corresponde a nenhuma contribuição do período: nenhuma operação do período tem esse código e "
                          "essa alíquota, e o ajuste não mudaria nada. Por favor verifique!")
        .arg(pis ? QStringLiteral("PIS") : QStringLiteral("COFINS"),
             QStringLiteral("%1").arg(ajuste["CODIGO_CONTRIBUICAO"].asInteger(), 2, 10, QLatin1Char('0')),
             decimal::format(ajuste["ALIQUOTA"].asFloat(), 4));
}

} // namespace lancamentos
