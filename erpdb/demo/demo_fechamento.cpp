// The closing page on the demo: the revenue of May 2012 outside the outgoing documents (coupons and services)
// enters the period's result as calculation-base adjustments, so the closing page shows the figures the
// month's EFD file carries; its accounting office is a supplier.
#include "erpdb/demo/demo_data.h"

namespace erpdb::demo {

void demoFechamento(db::Connection& c) {
    // The accounting office of the 2012 wholesaler is a supplier too, so its assessments can be saved.
    c.exec("INSERT INTO FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA, SITUACAO) "
           "SELECT (SELECT MAX(CODIGO_FORNECEDOR) + 1 FROM FORNECEDOR), E.ID_ENTIDADE, E.NOME, SUBSTR(E.NOME, 1, 60), 'A' "
           "FROM ENTIDADE E WHERE E.ID_ENTIDADE IN (SELECT ID_ENTIDADE_ESCRITORIO FROM APURACAO_PIS_COFINS) "
           "AND NOT EXISTS (SELECT 1 FROM FORNECEDOR F WHERE F.ID_ENTIDADE = E.ID_ENTIDADE)");
    c.exec("INSERT INTO PC_AJUSTE_CONTRIBUICAO_BC (ID_PC_AJUSTE_CONTRIBUICAO_BC, ID_APURACAO_PIS_COFINS, "
           "CODIGO_CONTRIBUICAO, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, "
           "DESCRICAO_AJUSTE, CST, ALIQUOTA, USUARIO_CRIACAO, DATA_CRIACAO) "
           "SELECT NEXTVAL('SQ_PC_AJUSTE_CONTRIBUICAO_BC'), A.ID_APURACAO_PIS_COFINS, 1, V.IMPOSTO, 1, "
           "(SELECT MIN(CODIGO_AJUSTE) FROM AJUSTE_PIS_COFINS_BC), 'MAPA RESUMO 05/2012', '2012-05-31', V.VALOR, "
           "'Receita de cupons fiscais e serviços do mês', '01', V.ALIQUOTA, 'DEMO', '2012-06-05 11:30:00' "
           "FROM APURACAO_PIS_COFINS A, (SELECT 3 AS IMPOSTO, 791.32 AS VALOR, 1.65 AS ALIQUOTA "
           "UNION ALL SELECT 4, 200.29, 7.6) V WHERE A.CODIGO_EMPRESA = 11 AND A.DATA_INICIAL = '2012-05-01'");
}

} // namespace erpdb::demo
