// What the documents show besides their figures, as their invoices carry it: the operation and category, the
// final consumer, the unit price, the ICMS shown on the invoice and, for a few, the reduction of the ICMS-ST base,
// the FCP-ST. None of it changes a figure of the assessment or the file.
#include "erpdb/demo/demo_data.h"

namespace erpdb::demo {

void demoNotasComoMostradas(db::Connection& conn) {
    conn.driver().execScript(QStringLiteral(
        "UPDATE NOTA_FISCAL SET "
        "  NATUREZA_OPERACAO = CASE WHEN TIPO_DOCUMENTO = 1 THEN 'Venda de mercadoria' "
        "                           WHEN NOTA_DEVOLUCAO = 1 THEN 'Devolução de venda' "
        "                           ELSE 'Compra para comercialização' END,"
        "  CATEGORIA = CASE WHEN TIPO_DOCUMENTO = 1 THEN 'Revenda' ELSE 'Mercadoria' END,"
        "  CONSUMIDOR_FINAL = CASE WHEN MODELO = '65' OR ID_ENTIDADE IN "
        "    (SELECT ID_ENTIDADE FROM ENTIDADE WHERE TIPO_ENTIDADE = 'F') THEN 1 ELSE 0 END;"
        "UPDATE ITEM_NOTA SET "
        "  VALOR_UNITARIO = CASE WHEN COALESCE(QUANTIDADE, 0) <> 0 THEN ROUND(TOTAL_ITEM / QUANTIDADE, 4) END,"
        "  VALOR_ICMS_DESTACADO_NFE = VALOR_ICMS;"
        // October 2026 of the head office: its taxed sale with 18 % of ICMS shown and a reduced ICMS-ST base, its
        // first purchase with ICMS and FCP-ST.
        "UPDATE ITEM_NOTA SET VALOR_ICMS_DESTACADO_NFE = 1800, PERC_REDUCAO_BC_ST = 33.3333 WHERE ID_NOTA_FISCAL = "
        "  (SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 AND TIPO_DOCUMENTO = 1 "
        "   AND NUMERO_DOCUMENTO = '5001');"
        "UPDATE ITEM_NOTA SET VALOR_ICMS_DESTACADO_NFE = 480, VALOR_FCP_ST = 12.34 WHERE ID_NOTA_FISCAL = "
        "  (SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 AND TIPO_DOCUMENTO = 0 "
        "   AND NUMERO_DOCUMENTO = '71001');"));
}

} // namespace erpdb::demo
