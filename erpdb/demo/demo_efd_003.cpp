// The closed PIS/COFINS assessment of April 2014 (layout 003 of the EFD-Contribuições file): the documents and
// entries of May 2012 carried to April 2014 (and those of April 2012 to March 2014, whose credit April still
// uses), with what layout 003 adds: the chart of accounts with referential accounts, the accounts of the
// materials, cost centres on the other operations and assets, a consumer invoice (model 65) with two CFOPs, SAT
// coupons (a day with every coupon cancelled and a day with a valid one), an incoming service issued in March
// and entered in April, the branch closed (inactive) with documents still issued in the period, and an
// accountant's office that is a natural person.
#include "erpdb/demo/demo_data.h"
#include "erpdb/demo/demo_transporte.h"

#include <QHash>
#include <QStringList>

namespace erpdb::demo {
namespace {

// May 2012 -> April 2014: 23 months later; documents and credits keyed 100000 higher; 201204 -> 201403,
// 201205 -> 201404.
const Transporte kParaAbril2014{23, 100000, 199};


// Account ids here are the ones the other script writes into operations and assets (5, 9, 14, 16),
// and cost centres 910 and 920 likewise, so renumbering must be done in both. Some rows exist as
// edge cases: accounts 13 and 15 share CONTA 420104 but belong to companies 11 and 13, so that
// number alone doesn't identify an account; account 14 has no creation date and 17 is inactive.
// Cost centre 920 is created on 2014-12-31 at 17:30, so a text comparison against the bare date
// '2014-12-31' would leave it out although it belongs to that year.
const char* kContas = R"SQL(
-- The wholesaler's chart of accounts (and one account of the associated company with a code of the same shape).
INSERT INTO CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, GRUPO_CONTAS,
  ATIVA, POSSUI_CENTRO_CUSTO, DATA_CRIACAO) VALUES
  (1, 11, 1, '1', 'ATIVO', 1, 1, 0, '2008-01-02'),
  (2, 11, 11, '1.1', 'ATIVO CIRCULANTE', 1, 1, 0, '2008-01-02'),
  (3, 11, 1104, '1.1.04', 'ESTOQUES', 1, 1, 0, '2008-01-02'),
  (4, 11, 110401, '1.1.04.001', 'Mercadorias para revenda', 1, 1, 0, '2008-01-02'),
  (5, 11, 120301, '1.2.03.001', 'Máquinas e equipamentos', 1, 1, 1, '2008-01-02'),
  (6, 11, 410101, '4.1.01.001', 'Receita de vendas de mercadorias', 4, 1, 0, '2008-01-02'),
  (7, 11, 410102, '4.1.01.002', 'Receita de exportação', 4, 1, 0, '2008-01-02'),
  (8, 11, 410201, '4.1.02.001', 'Receita de serviços', 4, 1, 0, '2014-06-02'),
  (9, 11, 410301, '4.1.03.001', 'Receita de aluguéis', 4, 1, 1, '2008-01-02'),
  (10, 11, 420101, '4.2.01.001', 'Energia elétrica', 4, 1, 1, '2008-01-02'),
  (11, 11, 420102, '4.2.01.002', 'Telefonia e dados', 4, 1, 1, '2008-01-02'),
  (12, 11, 420103, '4.2.01.003', 'Fretes e carretos', 4, 1, 1, '2008-01-02'),
  (13, 11, 420104, '4.2.01.004', 'Serviços de manutenção', 4, 1, 1, '2008-01-02'),
  (14, 11, 420201, '4.2.02.001', 'Aluguel de máquinas', 4, 1, 1, NULL),
  (15, 13, 420104, '4.2.01.004', 'Serviços de manutenção', 4, 1, 1, '2009-03-01'),
  (16, 11, 420301, '4.2.03.001', 'Depreciação', 4, 1, 1, '2008-01-02'),
  (17, 11, 420109, '4.2.01.009', 'Serviços de limpeza (encerrada)', 4, 0, 1, '2008-01-02');
-- The referential chart: one account out of validity in 2014.
INSERT INTO PLANO_CONTAS_REFERENCIAL (ID_PLANO_CONTAS_REFERENCIAL, CODIGO, DESCRICAO, TIPO, DATA_INICIO_VALIDADE,
  DATA_FIM_VALIDADE) VALUES
  (1, '1.01.03.01.01', 'Mercadorias para revenda', 'A', '2010-01-01', NULL),
  (2, '3.01.01.01.01.01', 'Venda de mercadorias', 'A', '2010-01-01', NULL),
  (3, '3.01.01.01.01.02', 'Venda de mercadorias para o exterior', 'A', '2010-01-01', '2013-12-31'),
  (4, '3.11.01.05.01.22', 'Energia elétrica', 'A', '2010-01-01', NULL),
  (5, '1.01', 'Ativo circulante', 'S', '2010-01-01', NULL);
INSERT INTO CONTA_CONTABIL_REFERENCIAL (CODIGO_CONTA_CONTABIL, DATA_INICIAL, ID_PLANO_CONTAS_REFERENCIAL) VALUES
  (4, '2010-01-01', 1), (6, '2010-01-01', 2), (7, '2010-01-01', 3), (10, '2010-01-01', 4), (2, '2010-01-01', 5);
-- Where each material is booked: sales (1) and purchases (0).
INSERT INTO CONTA_CONTABIL_MATERIAL (CODIGO_MATERIAL, TIPO_DOCUMENTO, CODIGO_CONTA_CONTABIL) VALUES
  (1, 1, 6), (2, 1, 6), (3, 1, 8), (4, 1, 8), (1, 0, 4), (2, 0, 4), (3, 0, 13), (4, 0, 12), (5, 0, 10), (6, 0, 11);
-- The genre of services and of the goods sold.
INSERT INTO GENERO_ITEM (ID_GENERO_ITEM, CODIGO, DESCRICAO) VALUES
  (1, '00', 'Serviço'), (19, '19', 'Preparações à base de cereais'), (10, '10', 'Cereais');
UPDATE MATERIAL SET ID_GENERO_ITEM = 1 WHERE CODIGO_MATERIAL IN (3, 4);
-- Cost centres: the last one created on the first day of the next year.
INSERT INTO OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO, DATA_CRIACAO) VALUES
  (910, 'Administração', 1, '2013-05-10 09:00:00'),
  (920, 'Logística', 1, '2014-12-31 17:30:00'),
  (930, 'Comercial', 1, '2015-01-01 08:00:00');
)SQL";

// Statement order matters: CFOP 5405 is registered before the invoice using it, and the
// COD_CTA_ITEM update closes the script so that it also reaches the items inserted above it. For
// material 2 on coupon 106004 it calls CONTA_CONTABIL_ITEM(108005, 2). New ids start at 105001,
// above the carried documents, which end at 104999. Cancelled coupons (SITUACAO '02') keep their
// values and items, so totals depend on filtering by status: 11 April is worth 68.00, not 77.00.
// COALESCE gives the supplier code 1 if FORNECEDOR is empty.
const char* kAbril2014 = R"SQL(
UPDATE APURACAO_PIS_COFINS
   SET DESCRICAO = CASE ID_APURACAO_PIS_COFINS WHEN 201403 THEN 'Apuração Março/2014' ELSE 'Apuração Abril/2014' END,
       ID_ENTIDADE_ESCRITORIO = 110,
       ID_CODIGO_RECEITA_PIS = (SELECT ID_CODIGO_RECEITA_PIS_COFINS FROM CODIGO_RECEITA_PIS_COFINS WHERE CODIGO_RECEITA = '691201'),
       ID_CODIGO_RECEITA_COFINS = (SELECT ID_CODIGO_RECEITA_PIS_COFINS FROM CODIGO_RECEITA_PIS_COFINS WHERE CODIGO_RECEITA = '585601')
 WHERE ID_APURACAO_PIS_COFINS IN (201403, 201404);
-- Accounts and cost centres of the other operations and assets.
UPDATE PC_OUTRAS_CONTRIBUICOES SET CODIGO_CONTA_CONTABIL = 9, CODIGO_OBJETO_CUSTO = 910 WHERE ID_APURACAO_PIS_COFINS = 201404;
UPDATE PC_OUTROS_CREDITOS SET CODIGO_CONTA_CONTABIL = 14, CODIGO_OBJETO_CUSTO = 920 WHERE ID_APURACAO_PIS_COFINS = 201404;
UPDATE PC_DEPRECIACAO SET CODIGO_CONTA_CONTABIL = 16, CODIGO_OBJETO_CUSTO = 910 WHERE ID_APURACAO_PIS_COFINS = 201404;
UPDATE PC_AQUISICAO_BEM SET CODIGO_CONTA_CONTABIL = 5, CODIGO_OBJETO_CUSTO = 920 WHERE ID_APURACAO_PIS_COFINS = 201404;
-- The accountant's office of 2014 is a natural person, with its own address, and a supplier (so the month's
-- assessment can be saved).
INSERT INTO FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA, SITUACAO)
SELECT COALESCE(MAX(CODIGO_FORNECEDOR), 0) + 1, 110, 'Maria Aparecida Souza', 'Maria Souza', 'A' FROM FORNECEDOR;
UPDATE ENTIDADE SET ENDERECO = 'Rua Augusta', NUMERO = '1508', COMPLEMENTO_ENDERECO = 'Sala 21', BAIRRO = 'Consolação',
       FONE = '(11) 3255-7788'
 WHERE ID_ENTIDADE = 110;
-- The maintenance service taken was issued in March and entered in April.
UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2014-03-28' WHERE ID_NOTA_FISCAL = 102006;
-- The Campinas branch closed in 2014; its sale of April still makes it an establishment of the file.
UPDATE FILIAL SET ATIVO = 0 WHERE CODIGO_EMPRESA = 11 AND CODIGO_EMPRESA_FILIAL = 12;

INSERT INTO NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES
  (5405, 'Venda de mercadoria com substituição tributária');
-- A consumer invoice (model 65) with two CFOPs.
INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, ID_ENTIDADE, MODELO, SERIE,
  NUMERO_DOCUMENTO, SITUACAO, CHAVE_ACESSO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS,
  FORMA_PAGAMENTO, MODALIDADE_FRETE, ORIGEM, SEQUENCIAL_NOTA, NOTA_DEVOLUCAO) VALUES
  (105001, 11, 1, 0, NULL, '65', '1', '7001', '00', '3514041234567800019565001000007001100007001@',
   '2014-04-16', '2014-04-16', 95.00, 95.00, 0, 9, 'NC', 108001, 0);
INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, NCM, CFOP,
  QUANTIDADE, TOTAL_ITEM, VALOR_DESCONTO, CST_ICMS, CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS,
  BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS, CODIGO_TIPO_TRIBUTACAO, RATEIO_CREDITO, TOTAL_RATEIO) VALUES
  (105001, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 5, 45.00, 0, 0, '01', 45.00, 1.65, 0.74,
   '01', 45.00, 7.6, 3.42, 1, 'MI', 45.00),
  (105001, 2, 'P002', 'Arroz Tipo 1 5kg', 'KG', '1006.30.21', 5405, 1, 50.00, 0, 60, '01', 50.00, 1.65, 0.83,
   '01', 50.00, 7.6, 3.80, 1, 'MI', 50.00);

-- SAT coupons: on the 10th both coupons were cancelled; on the 11th one of two is valid.
INSERT INTO PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, CODIGO_PDV, SERIE_NOTA, MODELO, NUMERO_SERIE, ID_MODELO_DOCUMENTO_EFD,
  SAT_NUMERO_SERIE_EQUIPAMENTO) VALUES (2, 11, '002', 'SAT1', 'Tanca TS-1000', 'TS100000123', NULL, '900004321');
INSERT INTO CUPOM (ID_CUPOM, SEQUENCIAL_PDV, NUMERO_CUPOM, DATA) VALUES
  (1, 2, 148, '2014-04-10'), (2, 2, 149, '2014-04-10'), (3, 2, 151, '2014-04-11'), (4, 2, 152, '2014-04-11');
INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, ID_ENTIDADE, MODELO, SERIE,
  NUMERO_DOCUMENTO, SITUACAO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS, FORMA_PAGAMENTO,
  MODALIDADE_FRETE, ORIGEM, SEQUENCIAL_NOTA, NOTA_DEVOLUCAO) VALUES
  (106001, 11, 1, 0, NULL, '59', '1', '148', '02', '2014-04-10', '2014-04-10', 18.00, 18.00, 0, 9, 'CF', 108002, 0),
  (106002, 11, 1, 0, NULL, '59', '1', '149', '02', '2014-04-10', '2014-04-10', 9.00, 9.00, 0, 9, 'CF', 108003, 0),
  (106003, 11, 1, 0, NULL, '59', '1', '151', '02', '2014-04-11', '2014-04-11', 9.00, 9.00, 0, 9, 'CF', 108004, 0),
  (106004, 11, 1, 0, NULL, '59', '1', '152', '00', '2014-04-11', '2014-04-11', 68.00, 68.00, 0, 9, 'CF', 108005, 0);
INSERT INTO NOTA_SAIDA (ID_NOTA_FISCAL, ID_CUPOM) VALUES (106001, 1), (106002, 2), (106003, 3), (106004, 4);
INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, NCM, CFOP,
  QUANTIDADE, TOTAL_ITEM, VALOR_DESCONTO, CST_ICMS, CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS,
  BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS, CODIGO_TIPO_TRIBUTACAO, RATEIO_CREDITO, TOTAL_RATEIO) VALUES
  (106001, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 2, 18.00, 0, 0, '01', 18.00, 1.65, 0.29,
   '01', 18.00, 7.6, 1.36, 1, 'MI', 18.00),
  (106002, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 1, 9.00, 0, 0, '01', 9.00, 1.65, 0.14,
   '01', 9.00, 7.6, 0.68, 1, 'MI', 9.00),
  (106003, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 1, 9.00, 0, 0, '01', 9.00, 1.65, 0.14,
   '01', 9.00, 7.6, 0.68, 1, 'MI', 9.00),
  (106004, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 2, 18.00, 0, 0, '01', 18.00, 1.65, 0.29,
   '01', 18.00, 7.6, 1.36, 1, 'MI', 18.00),
  (106004, 2, 'P002', 'Arroz Tipo 1 5kg', 'KG', '1006.30.21', 5102, 1, 50.00, 0, 0, '01', 50.00, 1.65, 0.82,
   '01', 50.00, 7.6, 3.80, 1, 'MI', 50.00);
-- The rice sold on 3 April carries its own revenue nature.
UPDATE ITEM_NOTA SET ID_NATUREZA_RECEITA_PIS_COFINS = 2 WHERE ID_NOTA_FISCAL = 101001 AND CODIGO_PRODUTO = 'P002';
-- Each item of the month names its account, as the ERP books it.
UPDATE ITEM_NOTA
   SET COD_CTA_ITEM = CONTA_CONTABIL_ITEM((SELECT N.SEQUENCIAL_NOTA FROM NOTA_FISCAL N
                                            WHERE N.ID_NOTA_FISCAL = ITEM_NOTA.ID_NOTA_FISCAL), CODIGO_MATERIAL)
 WHERE ID_NOTA_FISCAL > 100000;
)SQL";

} // namespace

// Builds the scenario in layers on one connection: carried rows first, then the chart of accounts,
// then the April changes, and the access keys at the end. Each layer refers to rows of the
// previous ones by fixed id, and an UPDATE whose rows aren't there yet changes nothing and raises
// no error, so a wrong order could pass unnoticed. The 2012 assessments and their documents must
// already be in the database, as must the materials, entity 110 and branch 12 of company 11 that
// the scripts refer to.
void demoEfd003(db::Connection& c) {
    // The assessments, the id range and the dates are all given in 2012 terms, before the shift.
    // Adding 199 turns 201204 into 201403 and 201205 into 201404; adding 100000 turns documents
    // 1000 to 4999 into 101000 to 104999. The later script relies on those results: 102006 is the
    // old document 2006 and 101001 the old 1001. Changing an offset or widening the range
    // therefore means revising the fixed ids there, and keeping 105001 and 106001 to 106004 free.
    // The second fragment is only the operand of a BETWEEN, with both days included.
    carregaApuracoes(c, kParaAbril2014, {201204, 201205}, QStringLiteral("ID_NOTA_FISCAL BETWEEN 1000 AND 4999"),
                     QStringLiteral("'2012-05-01' AND '2012-05-31'"));
    // Runs before the April script because that one assigns these accounts and cost centres and
    // ends by asking for the account of each item, which needs the material mapping in place:
    // material 1, for example, maps to account 6 when sold and to account 4 when bought. The text
    // has accented descriptions such as 'Máquinas', so it's decoded as UTF-8; reading it as
    // Latin-1 would store garbled names.
    c.driver().execScript(QString::fromUtf8(kContas));
    // Needs both layers above: assessments 201403 and 201404 to update, and accounts and cost
    // centres to point at. The two revenue codes are looked up by their code instead of a fixed
    // id, so if '691201' or '585601' isn't registered the scalar subquery yields NULL and the
    // assessment is left without that code, with no error from the lookup itself.
    c.driver().execScript(QString::fromUtf8(kAbril2014));
    // The consumer invoice's key was written with a placeholder for its check digit.
    c.exec(QStringLiteral("UPDATE NOTA_FISCAL SET CHAVE_ACESSO = SUBSTR(CHAVE_ACESSO, 1, 43) || '0' WHERE ID_NOTA_FISCAL = 105001"));
    // Comes last so that the invoice inserted by the script is already there and its key is fully
    // numeric: the statement before keeps the first 43 characters and replaces the final '@' with
    // '0', giving the 44 digits of an access key. The check digit is derived from those 43 digits,
    // so any later change to a part of the key, such as the invoice number or the issue month, has
    // to be made before this call. The argument is the same document offset used for the
    // transport, which keeps both steps on one value.
    refazChaves(c, kParaAbril2014.documentos);
}

} // namespace erpdb::demo
