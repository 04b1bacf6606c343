// The closed PIS/COFINS assessment of March 2020 (layout 006 of the EFD-Contribuições file): the month of March
// 2019 (and February, whose credit March still uses) carried one year on, with what layout 006 adds: the energy
// bill of C500 as an electronic one (model 66, with its access key), the communication service of D500 as an
// NFCom (model 62, with its key), whose technical note the company puts in production only in July 2025 (so this
// period's D500 goes without the key), an item of an incoming invoice entered without a quantity, and a sale whose
// ICMS relief falls under a state resolution.
#include "erpdb/demo/demo_data.h"
#include "erpdb/demo/demo_transporte.h"

namespace erpdb::demo {
namespace {

// March 2019 -> March 2020: 12 months later; documents and credits keyed 100000 higher; 201902 -> 202002,
// 201903 -> 202003.
const Transporte kParaMarco2020{12, 100000, 100};

const char* kMarco2020 = R"SQL(
UPDATE APURACAO_PIS_COFINS
   SET DESCRICAO = CASE ID_APURACAO_PIS_COFINS WHEN 202002 THEN 'Apuração Fevereiro/2020' ELSE 'Apuração Março/2020' END
 WHERE ID_APURACAO_PIS_COFINS IN (202002, 202003);
INSERT INTO PC_AJUSTE_CONTRIBUICAO_BC (ID_PC_AJUSTE_CONTRIBUICAO_BC, ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO,
  CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, CST, ALIQUOTA,
  CODIGO_CONTA_CONTABIL, USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_AJUSTE_CONTRIBUICAO_BC'), ID_APURACAO_PIS_COFINS + 100, CODIGO_CONTRIBUICAO, CODIGO_TIPO_IMPOSTO,
       TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATE(DATA, '+1 year'), VALOR, DESCRICAO_AJUSTE, CST, ALIQUOTA,
       CODIGO_CONTA_CONTABIL, 'DEMO', '2020-04-08 15:00:00'
  FROM PC_AJUSTE_CONTRIBUICAO_BC WHERE ID_APURACAO_PIS_COFINS = 201903;
-- Electronic energy bill (model 66) and communication service (model 62), each with its access key (check digit
-- redone below).
UPDATE NOTA_FISCAL SET MODELO = '66',
       CHAVE_ACESSO = '35' || '2003' || '61695227000193' || '66' || '001' || '004455667' || '1' || '04455667' || '0'
 WHERE ID_NOTA_FISCAL > 400000 AND NUMERO_DOCUMENTO = '4455667';
UPDATE NOTA_FISCAL SET MODELO = '62',
       CHAVE_ACESSO = '35' || '2003' || '02558157000162' || '62' || '001' || '000998877' || '1' || '00998877' || '0'
 WHERE ID_NOTA_FISCAL > 400000 AND NUMERO_DOCUMENTO = '998877';
INSERT INTO MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES
  (62, '62', 'Nota Fiscal Fatura de Serviço de Comunicação Eletrônica');
INSERT INTO PARAMETRO_NOTA_TECNICA (CODIGO_EMPRESA, MODELO_DOC, DATA_HOMOLOGACAO, DATA_PRODUCAO) VALUES
  (11, 62, '2025-04-01', '2025-07-01 00:00:00');
-- The depreciation of the packing line, all of it domestic market, with its parts per revenue class.
UPDATE PC_DEPRECIACAO
   SET BASE_PIS_MI = BASE_CALCULO_PIS, BASE_PIS_NT = 0, BASE_PIS_EX = 0, VALOR_PIS_MI = VALOR_PIS, VALOR_PIS_NT = 0,
       VALOR_PIS_EX = 0, BASE_COFINS_MI = BASE_CALCULO_COFINS, BASE_COFINS_NT = 0, BASE_COFINS_EX = 0,
       VALOR_COFINS_MI = VALOR_COFINS, VALOR_COFINS_NT = 0, VALOR_COFINS_EX = 0
 WHERE ID_APURACAO_PIS_COFINS = 202003;
-- The biscuits bought on 2 March were entered without a quantity.
UPDATE ITEM_NOTA SET QUANTIDADE = 0
 WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL WHERE ID_NOTA_FISCAL > 400000 AND NUMERO_DOCUMENTO = '78901')
   AND CODIGO_PRODUTO = 'P001';
-- The sale of 3 March carries an ICMS relief under a state resolution (its goods' value stays the invoice total).
UPDATE ITEM_NOTA SET VALOR_DESONERACAO_ICMS = 12.50, POSSUI_RESOLUCAO_ICMS_SEFAZ = 1
 WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL
                           WHERE ID_NOTA_FISCAL > 400000 AND TIPO_DOCUMENTO = 1 AND NUMERO_DOCUMENTO = '1001');
)SQL";

} // namespace

void demoEfd006(db::Connection& c) {
    carregaApuracoes(c, kParaMarco2020, {201902, 201903}, QStringLiteral("ID_NOTA_FISCAL BETWEEN 300000 AND 399999"),
                     QStringLiteral("'2019-03-01' AND '2019-03-31'"), true);
    c.driver().execScript(QString::fromUtf8(kMarco2020));
    refazChaves(c, kParaMarco2020.documentos * 4);
}

} // namespace erpdb::demo
