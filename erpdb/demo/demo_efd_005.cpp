// The closed PIS/COFINS assessment of March 2019 (layout 005 of the EFD-Contribuições file): the month of June
// 2018 (and May, whose credit March still uses) carried to March 2019 with what layout 005 adds: calculation-base
// adjustments of both taxes, increases and reductions that even out on each contribution line (one without a rate,
// one of COFINS under tax situation 50), each with its account.
#include "erpdb/demo/demo_data.h"
#include "erpdb/demo/demo_transporte.h"

namespace erpdb::demo {
namespace {

// June 2018 -> March 2019: 9 months later; documents and credits keyed 100000 higher; 201805 -> 201902,
// 201806 -> 201903.
const Transporte kParaMarco2019{9, 100000, 97};

const char* kMarco2019 = R"SQL(
UPDATE APURACAO_PIS_COFINS
   SET DESCRICAO = CASE ID_APURACAO_PIS_COFINS WHEN 201902 THEN 'Apuração Fevereiro/2019' ELSE 'Apuração Março/2019' END
 WHERE ID_APURACAO_PIS_COFINS IN (201902, 201903);
INSERT INTO PC_AJUSTE_CONTRIBUICAO_BC (ID_PC_AJUSTE_CONTRIBUICAO_BC, ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO,
  CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, CST, ALIQUOTA,
  CODIGO_CONTA_CONTABIL, USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_AJUSTE_CONTRIBUICAO_BC'), 201903, V.CODIGO, V.IMPOSTO, V.TIPO, V.AJUSTE, V.DOCUMENTO, V.DATA,
       V.VALOR, V.DESCRICAO, V.CST, V.ALIQUOTA, V.CONTA, 'DEMO', '2019-04-08 15:00:00'
  FROM (SELECT 1 AS CODIGO, 3 AS IMPOSTO, 1 AS TIPO, 1 AS AJUSTE, 'NF 61020' AS DOCUMENTO, '2019-03-12' AS DATA,
               150.50 AS VALOR, 'Venda cancelada de fevereiro estornada' AS DESCRICAO, '01' AS CST, 1.65 AS ALIQUOTA,
               6 AS CONTA
        UNION ALL SELECT 1, 3, 0, 2, 'NF 60877', '2019-03-20', 150.50, 'Devolução de venda de fevereiro', '01', NULL, 6
        UNION ALL SELECT 1, 4, 1, 1, 'NF 61020', '2019-03-12', 1500.00, 'Venda cancelada de fevereiro estornada', '01',
                         7.6, 6
        UNION ALL SELECT 1, 4, 0, 2, 'NF 60912', '2019-03-20', 1500.00, 'Devolução de venda isenta de fevereiro', '50',
                         7.6, 7) V;
)SQL";

} // namespace

void demoEfd005(db::Connection& c) {
    carregaApuracoes(c, kParaMarco2019, {201805, 201806}, QStringLiteral("ID_NOTA_FISCAL BETWEEN 200000 AND 299999"),
                     QStringLiteral("'2018-06-01' AND '2018-06-30'"), true);
    c.driver().execScript(QString::fromUtf8(kMarco2019));
    refazChaves(c, kParaMarco2019.documentos * 3);
}

} // namespace erpdb::demo
