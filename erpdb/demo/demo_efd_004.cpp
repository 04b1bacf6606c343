// The closed PIS/COFINS assessment of June 2018 (layout 004 of the EFD-Contribuições file): the month of April
// 2014 (and March, whose credit June still uses) carried to June 2018 with what layout 004 adds: a credit
// adjustment entered in two parts alike in type, code, document, description and date (one M110 line, two M115
// lines), each with its account; the transport service document of model 67 (CT-e OS) keeps its model.
#include "erpdb/demo/demo_data.h"
#include "erpdb/demo/demo_transporte.h"

namespace erpdb::demo {
namespace {

// April 2014 -> June 2018: 50 months later; documents and credits keyed 100000 higher; 201403 -> 201805,
// 201404 -> 201806.
const Transporte kParaJunho2018{50, 100000, 402};

const char* kJunho2018 = R"SQL(
UPDATE APURACAO_PIS_COFINS
   SET DESCRICAO = CASE ID_APURACAO_PIS_COFINS WHEN 201805 THEN 'Apuração Maio/2018' ELSE 'Apuração Junho/2018' END
 WHERE ID_APURACAO_PIS_COFINS IN (201805, 201806);
-- The credit adjustments of the month entered in two parts each: the same type, code, document, description
-- and date, with the account of the operation.
UPDATE PC_AJUSTE_CREDITO SET VALOR = CASE CODIGO_TIPO_IMPOSTO WHEN 3 THEN 0.15 ELSE 0.65 END,
       CODIGO_CONTA_CONTABIL = 4
 WHERE ID_APURACAO_PIS_COFINS = 201806;
INSERT INTO PC_AJUSTE_CREDITO (ID_PC_AJUSTE_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA,
  CODIGO_TIPO_CREDITO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, ALIQUOTA,
  ORIGEM_CREDITO, ORIGEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_AJUSTE_CREDITO'), A.ID_APURACAO_PIS_COFINS, A.CODIGO_TIPO_IMPOSTO, A.CODIGO_TIPO_RECEITA,
       A.CODIGO_TIPO_CREDITO, A.TIPO_AJUSTE, A.CODIGO_AJUSTE, A.NUMERO_DOCUMENTO, A.DATA,
       CASE A.CODIGO_TIPO_IMPOSTO WHEN 3 THEN 0.14 ELSE 0.50 END, A.DESCRICAO_AJUSTE, A.ALIQUOTA, A.ORIGEM_CREDITO,
       A.ORIGEM_LANCAMENTO, 12, 'DEMO', '2018-07-05 10:00:00'
  FROM PC_AJUSTE_CREDITO A
 WHERE A.ID_APURACAO_PIS_COFINS = 201806;

)SQL";

} // namespace

void demoEfd004(db::Connection& c) {
    carregaApuracoes(c, kParaJunho2018, {201403, 201404}, QStringLiteral("ID_NOTA_FISCAL BETWEEN 100000 AND 199999"),
                     QStringLiteral("'2014-04-01' AND '2014-04-30'"), true);
    c.driver().execScript(QString::fromUtf8(kJunho2018));
    refazChaves(c, kParaJunho2018.documentos * 2);
}

} // namespace erpdb::demo
