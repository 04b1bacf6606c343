// The documents and entries of a closed PIS/COFINS assessment of May 2012 (layout 002 of the EFD-Contribuições
// file) of the head office and its branch, chosen so that its file has every record type of that layout: sales,
// a cancelled invoice, an export, a service on both sides, transport (CT-e issued and taken), fiscal-printer
// coupons with their Z reduction, purchases with credit (one imported with two import declarations), an energy
// bill, a telecom bill, a sales return, other operations, fixed assets, credits with their uses and adjustments,
// and a credit of April 2012 still being used. The associated company has a sale of its own, which the file
// leaves out.
#include "erpdb/demo/demo_data.h"

namespace erpdb::demo {
namespace {

// The wholesaler of the file (11), its own branch (12) and an associated company (13). The demo user has no
// right on them, so the assessment screens of the other demo data stay as they are.
const char* kEmpresas = R"SQL(
INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_PESSOA, CGC, INSCRICAO_ESTADUAL,
  INSCRICAO_MUNICIPAL, UF, ENDERECO, NUMERO, BAIRRO, CEP, FONE, EMAIL, ATIVO, INCIDENCIA_TRIB_PIS_COFINS,
  CODIGO_AJUSTE_PIS_COFINS) VALUES
  (11, 'Zolva Atacado de Alimentos Ltda', 'Zolva Atacado', 'J', '12.345.678/0001-95', '110.042.490.114', '4.567.890-1',
   'SP', 'Avenida Paulista', '1000', 'Bela Vista', '01310100', '1133334444', 'fiscal@zolva.com.br', 1, 1, 1),
  (12, 'Zolva Atacado de Alimentos Ltda - Filial Campinas', 'Zolva Atacado Campinas', 'J', '12.345.678/0002-76',
   '244.123.456.110', NULL, 'SP', 'Rua Barão de Jaguara', '250', 'Centro', '13015000', '1933334444',
   'campinas@zolva.com.br', 1, 1, 1),
  (13, 'Coligada Distribuição Mineira S.A.', 'Coligada Mineira', 'J', '98.765.432/0001-98', '062.123.456.0051', NULL,
   'MG', 'Avenida Afonso Pena', '4000', 'Funcionários', '30130009', '3133334444', 'fiscal@coligada.com.br', 1, 2,
   NULL);
INSERT INTO FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, COLIGADA, ATIVO) VALUES (11, 12, 0, 1), (11, 13, 1, 1);
-- The demo user works with the wholesaler and its branch too, so its assessments show on the screen.
INSERT INTO USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('DEMO', 11), ('DEMO', 12);
)SQL";

// Reference rows under fixed keys, because the scripts after this one write those keys as
// literals. Entity 109 is the office both assessments name, and the register with SEQUENCIAL_PDV 1
// is the one the Z reduction points to. Rice, classification 2, carries revenue nature 1 of its
// own, while CLASSIFICACAO_FISCAL_PC gives it nature 2 under operation 5102, so its nature depends
// on the operation. P001 and P001B share material 1, and only P001 has PRINCIPAL 1. The flags of
// situations 50 and 53 are 1, 0, 0 and 1, 1, 0, which agrees with how kItens splits the credit
// bases.
const char* kLookups = R"SQL(
INSERT INTO CIDADE (ID_CIDADE, NOME, UF, CODIGO_MUNICIPIO_IBGE) VALUES
  (1, 'São Paulo', 'SP', 3550308), (2, 'Campinas', 'SP', 3509502), (3, 'Belo Horizonte', 'MG', 3106200),
  (4, 'Rio de Janeiro', 'RJ', 3304557), (5, 'Curitiba', 'PR', 4106902);
INSERT INTO CEP (CEP, LOGRADOURO, BAIRRO, CODIGO_CIDADE) VALUES
  ('01310100', 'Avenida Paulista', 'Bela Vista', 1), ('13015000', 'Rua Barão de Jaguara', 'Centro', 2),
  ('30130009', 'Avenida Afonso Pena', 'Funcionários', 3), ('20040030', 'Rua do Ouvidor', 'Centro', 4),
  ('04538133', 'Avenida Brigadeiro Faria Lima', 'Itaim Bibi', 1), ('80010000', 'Rua XV de Novembro', 'Centro', 5);
INSERT INTO PAIS (ID_PAIS, NOME, CODIGO_BACEN) VALUES (1, 'Brasil', '01058'), (2, 'Estados Unidos', '02496');
INSERT INTO UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES
  ('UN', 'Unidade'), ('KG', 'Quilograma'), ('SV', 'Serviço');
INSERT INTO NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES
  (5102, 'Venda de mercadoria adquirida'), (6102, 'Venda de mercadoria adquirida - interestadual'),
  (7102, 'Venda de mercadoria adquirida - exportação'), (5933, 'Prestação de serviço tributado pelo ISSQN'),
  (1102, 'Compra para comercialização'), (3102, 'Compra para comercialização - importação'),
  (1202, 'Devolução de venda de mercadoria adquirida'), (1933, 'Aquisição de serviço tributado pelo ISSQN'),
  (1253, 'Compra de energia elétrica'), (1303, 'Aquisição de serviço de comunicação'),
  (1353, 'Aquisição de serviço de transporte'), (5353, 'Prestação de serviço de transporte');
INSERT INTO TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO_TIPO_EFD, DESCRICAO) VALUES
  (1, '00', 'Mercadoria para Revenda'), (2, '07', 'Material de Uso e Consumo'), (3, '09', 'Serviços');
INSERT INTO NATUREZA_RECEITA_PIS_COFINS (ID_NATUREZA_RECEITA_PIS_COFINS, CODIGO_NATUREZA_RECEITA, DESCRICAO) VALUES
  (1, '101', 'Produtos hortícolas e frutas'), (2, '121', 'Arroz e farinhas'),
  (3, '999', 'Outras receitas');
INSERT INTO CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, DESCRICAO, ID_NATUREZA_RECEITA_PIS_COFINS) VALUES
  (1, '1905.90.90', 'Biscoitos', 3), (2, '1006.30.21', 'Arroz semibranqueado', 1),
  (3, NULL, 'Serviços de transporte de cargas', 3);
INSERT INTO CLASSIFICACAO_FISCAL_PC (ID_CLASSIFICACAO_FISCAL, CODIGO_NATUREZA_OPERACAO, ID_NATUREZA_RECEITA_PIS_COFINS)
  VALUES (2, 5102, 2);
INSERT INTO MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES
  (1, '2D', 'Cupom Fiscal emitido por ECF');
INSERT INTO SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO,
  VINCULAR_RECEITA_TR, VINCULAR_RECEITA_NT, VINCULAR_RECEITA_EX) VALUES
  ('01', 'Operação Tributável com Alíquota Básica', 'S', 1, NULL, NULL, NULL),
  ('02', 'Operação Tributável com Alíquota Diferenciada', 'S', 1, NULL, NULL, NULL),
  ('03', 'Operação Tributável com Alíquota por Unidade de Medida de Produto', 'S', 1, NULL, NULL, NULL),
  ('04', 'Operação Tributável Monofásica - Revenda a Alíquota Zero', 'S', 2, NULL, NULL, NULL),
  ('05', 'Operação Tributável por Substituição Tributária', 'S', 2, NULL, NULL, NULL),
  ('06', 'Operação Tributável a Alíquota Zero', 'S', 2, NULL, NULL, NULL),
  ('07', 'Operação Isenta da Contribuição', 'S', 2, NULL, NULL, NULL),
  ('08', 'Operação sem Incidência da Contribuição', 'S', 2, NULL, NULL, NULL),
  ('09', 'Operação com Suspensão da Contribuição', 'S', 2, NULL, NULL, NULL),
  ('49', 'Outras Operações de Saída', 'S', 2, NULL, NULL, NULL),
  ('50', 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno', 'E', 1,
   1, 0, 0),
  ('53', 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno',
   'E', 1, 1, 1, 0),
  ('70', 'Operação de Aquisição sem Direito a Crédito', 'E', 2, NULL, NULL, NULL),
  ('71', 'Operação de Aquisição com Isenção', 'E', 2, NULL, NULL, NULL),
  ('72', 'Operação de Aquisição com Suspensão', 'E', 2, NULL, NULL, NULL),
  ('73', 'Operação de Aquisição a Alíquota Zero', 'E', 2, NULL, NULL, NULL),
  ('74', 'Operação de Aquisição sem Incidência da Contribuição', 'E', 2, NULL, NULL, NULL),
  ('75', 'Operação de Aquisição por Substituição Tributária', 'E', 2, NULL, NULL, NULL),
  ('98', 'Outras Operações de Entrada', 'E', 2, NULL, NULL, NULL),
  ('99', 'Outras Operações', 'O', 2, NULL, NULL, NULL);
INSERT INTO BASE_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES
  (1, 'Aquisição de bens para revenda'), (3, 'Aquisição de serviços utilizados como insumo'),
  (4, 'Energia elétrica e energia térmica, inclusive sob a forma de vapor'),
  (6, 'Aluguéis de máquinas e equipamentos utilizados nas atividades da empresa'),
  (9, 'Encargos de depreciação de bens incorporados ao ativo imobilizado'),
  (10, 'Aquisição de bens incorporados ao ativo imobilizado (com base no valor de aquisição)'),
  (13, 'Outras operações com direito a crédito'), (14, 'Atividade de transporte de cargas - subcontratação');
INSERT INTO TIPO_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES
  (1, 'Crédito vinculado à receita tributada no mercado interno - alíquota básica'),
  (8, 'Crédito vinculado à receita de exportação');
INSERT INTO AJUSTE_PIS_COFINS (CODIGO_AJUSTE, DESCRICAO) VALUES
  (1, 'Ajuste oriundo de ação judicial'), (6, 'Ajuste oriundo de outras situações');
INSERT INTO OPERACAO_PIS_COFINS (ID_OPERACAO_PIS_COFINS, DESCRICAO, OPERACAO) VALUES
  (12, 'Receita de aluguel de imóveis', 'D'), (13, 'Aluguel de máquinas e equipamentos', 'C');
INSERT INTO MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, ID_TIPO_ITEM_EFD, ID_CLASSIFICACAO_FISCAL,
  CODIGO_EX_IPI, CODIGO_LST, ALIQUOTA_ICMS_INTERNO) VALUES
  (1, 'Biscoito Integral 200g', 'UN', 1, 1, NULL, NULL, 18),
  (2, 'Arroz Tipo 1 Pacote 5kg', 'KG', 1, 2, NULL, NULL, 7),
  (3, 'Serviço de Manutenção de Equipamentos', 'SV', 3, NULL, NULL, '1401', NULL),
  (4, 'Serviço de Transporte de Cargas', 'SV', 3, NULL, NULL, NULL, NULL),
  (5, 'Energia Elétrica', 'UN', 2, NULL, NULL, NULL, NULL),
  (6, 'Serviço de Telecomunicações', 'SV', 2, NULL, NULL, NULL, NULL);
INSERT INTO PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, CODIGO_BARRA, CODIGO_UNIDADE_MEDIDA,
  ID_CLASSIFICACAO_FISCAL, PRINCIPAL) VALUES
  ('P001', 1, 'Biscoito Integral Zolva 200g', '7891234567895', 'UN', 1, 1),
  ('P001B', 1, 'Biscoito Integral Zolva 200g - Caixa', '7891234567901', 'UN', 1, 0),
  ('P002', 2, 'Arroz Tipo 1 Zolva 5kg', '7891234567918', 'KG', 2, 1),
  ('S001', 3, 'Manutenção preventiva de equipamentos', NULL, 'SV', NULL, 1),
  ('FRT01', 4, 'Frete de mercadorias', NULL, 'SV', 3, 1),
  ('ENE01', 5, 'Energia elétrica', NULL, 'UN', NULL, 1),
  ('COM01', 6, 'Telefonia e dados', NULL, 'SV', NULL, 1);
INSERT INTO ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, E_MAIL, ID_PAIS, UF, CEP, ENDERECO,
  NUMERO, COMPLEMENTO_ENDERECO, BAIRRO, FONE, FAX) VALUES
  (101, 'Supermercados Bom Preço Ltda', 'J', '61.585.865/0001-51', '110.042.490.114', NULL, 1, 'SP', '04538133',
   'Avenida Brigadeiro Faria Lima', '2000', 'Loja 1', 'Itaim Bibi', NULL, NULL),
  (102, 'Cerealista Paraná S.A.', 'J', '76.535.764/0001-43', 'isento', NULL, 1, 'PR', '80010000',
   'Rua XV de Novembro', '300', NULL, 'Centro', NULL, NULL),
  (103, 'Ana Paula Ribeiro', 'F', '529.982.247-25', '12.345.678-9', NULL, 1, 'SP', '13015000',
   'Rua Barão de Jaguara', '900', 'Apto 12', 'Centro', NULL, NULL),
  (104, 'Global Foods Inc.', 'E', NULL, NULL, NULL, 2, 'EX', NULL, '500 Fifth Avenue', '500', NULL, 'Manhattan',
   NULL, NULL),
  (105, 'Transportadora Rápida Ltda', 'J', '33.000.167/0001-01', '244.123.456.110', NULL, 1, 'SP', '13015000',
   'Rua Barão de Jaguara', '120', NULL, 'Centro', NULL, NULL),
  (106, 'Telefonia Brasil S.A.', 'J', '02.558.157/0001-62', '108.383.949.112', NULL, 1, 'SP', '01310100',
   'Avenida Paulista', '1500', NULL, 'Bela Vista', NULL, NULL),
  (107, 'Companhia Paulista de Energia', 'J', '61.695.227/0001-93', '109.870.525.111', NULL, 1, 'SP', '01310100',
   'Avenida Paulista', '2100', NULL, 'Bela Vista', NULL, NULL),
  (108, 'Manutec Serviços Técnicos Ltda', 'J', '11.222.333/0001-81', 'ISENTO', NULL, 1, 'SP', '04538133',
   'Avenida Brigadeiro Faria Lima', '150', 'Sala 4', 'Itaim Bibi', NULL, NULL),
  (109, 'Escritório Contábil Bandeirante Ltda', 'J', '45.997.418/0001-53', '110.111.222.119',
   'contato@bandeirante.com.br', 1, 'SP', '04538133', 'Avenida Brigadeiro Faria Lima', '3477', '10º andar',
   'Itaim Bibi', '(11) 3045-1200', '(11) 3045-1299'),
  (110, 'Maria Aparecida Souza', 'F', '111.444.777-35', NULL, 'maria.souza@bandeirante.com.br', 1, 'SP',
   '04538133', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO CLIENTE (ID_ENTIDADE, SUFRAMA) VALUES (101, NULL), (103, NULL), (104, NULL);
INSERT INTO PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, CODIGO_PDV, SERIE_NOTA, MODELO, NUMERO_SERIE, ID_MODELO_DOCUMENTO_EFD)
  VALUES (1, 11, '001', 'ECF1', 'Bematech MP-4000 TH FI', 'BE091210100011204470', 1);
)SQL";

// The assessment of May 2012 and the one of April 2012 whose credit May still uses (keys yyyymm, outside the
// sequence's range).
const char* kApuracoes = R"SQL(
INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DESCRICAO, DATA_INICIAL, DATA_FINAL,
  USUARIO_FECHAMENTO, DATA_FECHAMENTO, TIPO_ESCRITURACAO, INDICADOR_SITUACAO_ESPECIAL, NATUREZA_PESSOA_JURIDICA,
  ATIVIDADE_PREPONDERANTE, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR, ID_ENTIDADE_ESCRITORIO,
  CODIGO_INCIDENCIA_TRIBUTARIA, METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO, DEDUZIR_DEVOLUCAO_VENDAS,
  USUARIO_APURACAO, DATA_APURACAO)
SELECT 201204, 11, 'Apuração Abril/2012', '2012-04-01', '2012-04-30', 'DEMO',
       '2012-05-12 09:00:00', 0, 0, 0, 2, 'Maria Aparecida Souza', 11144477735, '1SP123456/O-8', 109, 1, 2, 1, 1,
       'DEMO', '2012-05-10 15:00:00';
INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DESCRICAO, DATA_INICIAL, DATA_FINAL,
  USUARIO_FECHAMENTO, DATA_FECHAMENTO, TIPO_ESCRITURACAO, INDICADOR_SITUACAO_ESPECIAL, NATUREZA_PESSOA_JURIDICA,
  ATIVIDADE_PREPONDERANTE, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR, ID_ENTIDADE_ESCRITORIO,
  CODIGO_INCIDENCIA_TRIBUTARIA, METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO, DEDUZIR_DEVOLUCAO_VENDAS,
  USUARIO_APURACAO, DATA_APURACAO)
SELECT 201205, 11, 'Apuração Maio/2012', '2012-05-01', '2012-05-31', 'DEMO',
       '2012-06-12 10:30:00', 0, 0, 0, 2, 'Maria Aparecida Souza', 11144477735, '1SP123456/O-8', 109, 1, 2, 1, 1,
       'DEMO', '2012-06-11 16:40:00';
)SQL";

// Document headers whose id ranges tell the groups apart: 1001 to 1010 go out from company 11,
// 2001 to 2009 come in to it, 3001 belongs to branch 12 and 4001 to company 13. Some texts are
// awkward on purpose of coverage: the note of 1001 holds a pipe and a line break, which both have
// a meaning in the pipe-delimited EFD layout, and the note of 2002 is only blanks and line breaks.
// An access key repeats the year, month, model, series and number of its row, as with series 2 and
// number 78901 in 2002, so these change together.
const char* kDocumentos = R"SQL(
-- Outgoing invoices (TIPO_DOCUMENTO 1).
INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, ID_ENTIDADE, MODELO, SERIE,
  NUMERO_DOCUMENTO, SITUACAO, CHAVE_ACESSO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS,
  FORMA_PAGAMENTO, MODALIDADE_FRETE, ORIGEM, INF_COMPLEMENTARES, SEQUENCIAL_NOTA, NOTA_DEVOLUCAO, IND_FRT) VALUES
  (1001, 11, 1, 0, 101, '55', '1', '1001', '00', '35120512345678000195550010000010011000010011',
   '2012-05-03', '2012-05-04', 1150.29, 1150.00, 1, 0, 'NS', 'Pedido 4521 | entrega urgente' || CHAR(13) || CHAR(10)
   || 'Obrigado pela preferência', 5001, 0, NULL),
  (1002, 11, 1, 0, 101, '55', '1', '1002', '02', '35120512345678000195550010000010021000010027',
   '2012-05-05', '2012-05-05', 80.00, 80.00, 0, 9, 'NS', NULL, 5002, 0, NULL),
  (1003, 11, 1, 0, 104, '55', '1', '1003', '00', '35120512345678000195550010000010031000010032',
   '2012-05-07', '2012-05-08', 500.00, 500.00, 2, 1, 'NS', NULL, 5003, 0, NULL),
  (1004, 11, 1, 0, 101, 'SE', 'A', '55', '00', NULL, '2012-05-09', '2012-05-09', 1500.5, NULL, 0, NULL, 'NS',
   'Manutenção preventiva conforme contrato 12/2011', 5004, 0, NULL),
  (1005, 11, 1, 0, 101, '57', '1', '15', '00', '35120512345678000195570010000000151000000154',
   '2012-05-20', '2012-05-20', 200.00, NULL, 0, NULL, 'NS', NULL, 5005, 0, 0),
  (1006, 11, 1, 0, 103, '57', '1', '9', '00', '35120512345678000195570010000000091000000092',
   '2012-05-20', '2012-05-20', 100.00, NULL, 0, NULL, 'NS', NULL, 5006, 0, 0),
  (1007, 11, 1, 0, 101, '57', '1', '120', '00', '35120512345678000195570010000001201000001202',
   '2012-05-20', '2012-05-20', 300.00, NULL, 0, NULL, 'NS', NULL, 5007, 0, 0),
  (1008, 11, 1, 0, 101, '57', '1', '200', '02', '35120512345678000195570010000002001000002007',
   '2012-05-20', '2012-05-20', 90.00, NULL, 0, NULL, 'NS', NULL, 5008, 0, 0),
  (1009, 11, 1, 0, NULL, '2D', 'ECF1', '3310', '00', NULL, '2012-05-15', '2012-05-15', 46.00, 46.00, 0, 9, 'CF',
   NULL, 5009, 0, NULL),
  (1010, 11, 1, 0, NULL, '2D', 'ECF1', '3311', '00', NULL, '2012-05-15', '2012-05-15', 30.00, 30.00, 0, 9, 'CF',
   NULL, 5010, 0, NULL),
  (3001, 12, 1, 0, 103, '55', '1', '501', '00', '35120512345678000276550010000005011000005013',
   '2012-05-11', '2012-05-11', 240.00, 240.00, 0, 0, 'NS', NULL, 5301, 0, NULL),
  (4001, 13, 1, 0, 101, '55', '1', '9001', '00', '31120598765432000198550010000090011000090010',
   '2012-05-12', '2012-05-12', 999.00, 999.00, 0, 0, 'NS', NULL, 5401, 0, NULL);

-- Incoming invoices (TIPO_DOCUMENTO 0).
INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, ID_ENTIDADE, MODELO, SERIE,
  NUMERO_DOCUMENTO, SITUACAO, CHAVE_ACESSO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS,
  FORMA_PAGAMENTO, MODALIDADE_FRETE, ORIGEM, INF_COMPLEMENTARES, SEQUENCIAL_NOTA, IMPORTACAO, NOTA_DEVOLUCAO, IND_FRT)
  VALUES
  (2001, 11, 0, 1, 101, '55', '3', '88012', '00', '35120561585865000151550030000880121000880128',
   '2012-05-21', '2012-05-22', 100.00, 100.00, 0, 9, 'DS', 'Devolução parcial da NF-e 1001', 6001, 0, 1, NULL),
  (2002, 11, 0, 1, 102, '55', '2', '78901', '00', '41120576535764000143550020000789011000789013',
   '2012-05-02', '2012-05-04', 2000.00, 2000.00, 1, 1, 'FE', '   ' || CHAR(13) || CHAR(10) || '  ', 6002, 0, 0, NULL),
  (2003, 11, 0, 0, 104, '55', '1', '1100', '00', '35120512345678000195550010000011001000011008',
   '2012-05-06', '2012-05-10', 3000.00, 3000.00, 0, 2, 'IM', 'Importação DI 12/0456789-0', 6003, 1, 0, NULL),
  (2004, 11, 0, 1, 102, '55', '2', '78950', '00', '41120576535764000143550020000789501000789506',
   '2012-05-12', '2012-05-14', 350.00, 350.00, 0, 1, 'FE', NULL, 6004, 0, 0, NULL),
  (2005, 11, 0, 1, 107, '06', 'U', '4455667', '00', NULL, '2012-05-25', '2012-05-28', 300.00, NULL, 0, NULL, 'FE',
   'Conta de energia elétrica maio/2012', 6005, 0, 0, NULL),
  (2006, 11, 0, 1, 108, 'SE', 'E', '3021', '00', NULL, '2012-05-15', '2012-05-16', 500.00, NULL, 0, NULL, 'FE',
   'Serviço de manutenção preventiva', 6006, 0, 0, NULL),
  (2007, 11, 0, 1, 105, '57', '1', '45001', '00', '35120533000167000101570010000450011000450010',
   '2012-05-17', '2012-05-18', 200.00, NULL, 0, NULL, 'FE', NULL, 6007, 0, 0, 0),
  (2008, 11, 0, 1, 105, '67', '1', '45002', '00', NULL, '2012-05-17', '2012-05-18', 150.00, NULL, 0, NULL, 'FE',
   NULL, 6008, 0, 0, 1),
  (2009, 11, 0, 1, 106, '22', 'U', '998877', '00', NULL, '2012-05-26', '2012-05-29', 150.00, NULL, 0, NULL, 'FE',
   'Fatura de serviços de telecomunicações', 6009, 0, 0, NULL);
INSERT INTO NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL_REFERENCIADA) VALUES (2001, 1001);
INSERT INTO TRIBUTACAO_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO,
  IMPOSTO_DEBITADO) VALUES (5004, 11, 1, 1500.5, 75.03);
INSERT INTO TRIBUTACAO_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO,
  IMPOSTO_CREDITADO) VALUES (6006, 11, 1, 500.00, 25.00);
INSERT INTO REDUCAO_Z (ID_REDUCAO_Z, SEQUENCIAL_PDV, CODIGO_EMPRESA, DATA, CONTADOR_REINICIO, CONTADOR_REDUCAO_Z,
  NUMERO_COO, VALOR_GRANDE_TOTAL, VALOR_VENDA_BRUTA) VALUES (1, 1, 11, '2012-05-15', 2, 415, 33120, 158432.87, 76.00);
)SQL";

// Items: the goods sold and bought, each with its taxes.
const char* kItens = R"SQL(
INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, NCM, CFOP,
  QUANTIDADE, TOTAL_ITEM, VALOR_DESCONTO, VALOR_FRETE, VALOR_SEGURO, DESPESAS_ACESSORIAS, CST_ICMS, BASE_CALCULO_ICMS,
  ALIQUOTA_ICMS, VALOR_ICMS, BASE_CALCULO_ICMS_ST, VALOR_ICMS_ST, CST_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI, VLR_IPI_ITEM,
  CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS,
  CODIGO_TIPO_TRIBUTACAO, RATEIO_CREDITO, TOTAL_RATEIO) VALUES
  (1001, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 12.5, 1000.00, 0, 0.29, 0, 0, 0, 1000.00,
   18, 180.00, 0, 0, 99, 0, 0, 0, '01', 1000.00, 1.65, 16.50, '01', 1000.00, 7.6, 76.00, 1, 'MI', 1000.00),
  (1001, 2, 'P002', 'Arroz Tipo 1 5kg', 'KG', '1006.30.21', 5102, 3, 150.00, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 99, 0, 0,
   0, '06', 150.00, 0, 0, '06', 150.00, 0, 0, 2, 'NT', 150.00),
  (1002, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 4, 80.00, 0, 0, 0, 0, 0, 80.00, 18, 14.40,
   0, 0, 99, 0, 0, 0, '01', 80.00, 1.65, 1.32, '01', 80.00, 7.6, 6.08, 1, 'MI', 80.00),
  (1003, 2, 'P002', 'Arroz Tipo 1 5kg', 'KG', '1006.30.21', 7102, 10, 500.00, 0, 0, 0, 0, 41, 0, 0, 0, 0, 0, 99, 0, 0,
   0, '08', 500.00, 0, 0, '08', 500.00, 0, 0, 2, 'EX', 500.00),
  (1004, 3, 'S001', 'Manutenção preventiva de equipamentos', 'SV', NULL, 5933, 1, 1500.5, 0, 0, 0, 0, 41, 0, 0, 0,
   0, 0, 99, 0, 0, 0, '01', 1500.5, 1.65, 24.76, '01', 1500.5, 7.6, 114.04, 1, 'MI', 1500.5),
  (1005, 4, 'FRT01', 'Frete', 'SV', NULL, 5353, 1, 200.00, 0, 0, 0, 0, 0, 200.00, 12, 24.00, 0, 0, NULL, 0, 0, 0,
   '01', 200.00, 1.65, 3.30, '01', 200.00, 7.6, 15.20, 1, 'MI', 200.00),
  (1006, 4, 'FRT01', 'Frete', 'SV', NULL, 5353, 1, 100.00, 0, 0, 0, 0, 0, 100.00, 12, 12.00, 0, 0, NULL, 0, 0, 0,
   '01', 100.00, 1.65, 1.65, '01', 100.00, 7.6, 7.60, 1, 'MI', 100.00),
  (1007, 4, 'FRT01', 'Frete', 'SV', NULL, 5353, 1, 300.00, 10.00, 0, 0, 0, 0, 290.00, 12, 34.80, 0, 0, NULL, 0, 0, 0,
   '06', 290.00, 0, 0, '06', 290.00, 0, 0, 2, 'NT', 290.00),
  (1008, 4, 'FRT01', 'Frete', 'SV', NULL, 5353, 1, 90.00, 0, 0, 0, 0, 0, 90.00, 12, 10.80, 0, 0, NULL, 0, 0, 0,
   '01', 90.00, 1.65, 1.48, '01', 90.00, 7.6, 6.84, 1, 'MI', 90.00),
  (1009, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 5, 40.00, 0, 0, 0, 0, 0, 40.00, 18, 7.20,
   0, 0, NULL, 0, 0, 0, '01', 40.00, 1.65, 0.66, '01', 40.00, 7.6, 3.04, 1, 'MI', 40.00),
  (1009, 2, 'P002', 'Arroz Tipo 1 5kg', 'KG', '1006.30.21', 5102, 1, 6.00, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, NULL, 0, 0,
   0, '06', 6.00, 0, 0, '06', 6.00, 0, 0, 2, 'NT', 6.00),
  (1010, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 3.75, 30.00, 0, 0, 0, 0, 0, 30.00, 18, 5.40,
   0, 0, NULL, 0, 0, 0, '01', 30.00, 1.65, 0.49, '01', 30.00, 7.6, 2.28, 1, 'MI', 30.00),
  (3001, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 30, 240.00, 0, 0, 0, 0, 0, 240.00, 18,
   43.20, 0, 0, 99, 0, 0, 0, '01', 240.00, 1.65, 3.96, '01', 240.00, 7.6, 18.24, 1, 'MI', 240.00),
  (4001, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 5102, 100, 999.00, 0, 0, 0, 0, 0, 999.00, 18,
   179.82, 0, 0, 99, 0, 0, 0, '01', 999.00, 1.65, 16.48, '01', 999.00, 7.6, 75.92, 1, 'MI', 999.00);

INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, NCM, CFOP,
  QUANTIDADE, TOTAL_ITEM, VALOR_DESCONTO, VALOR_FRETE, CST_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, VALOR_ICMS,
  BASE_CALCULO_ICMS_ST, VALOR_ICMS_ST, CST_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI, VLR_IPI_ITEM,
  CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS,
  BASE_PIS_MI, BASE_PIS_NT, BASE_PIS_EX, VALOR_PIS_MI, VALOR_PIS_NT, VALOR_PIS_EX,
  BASE_COFINS_MI, BASE_COFINS_NT, BASE_COFINS_EX, VALOR_COFINS_MI, VALOR_COFINS_NT, VALOR_COFINS_EX,
  CODIGO_BASE_CREDITO, CODIGO_TIPO_TRIBUTACAO, TIPO_DI, NUMERO_DI, NUMERO_ACDRAW, TOTAL_RATEIO, VALOR_NAO_TRIBUTADO)
  VALUES
  (2001, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 1202, 1.25, 100.00, 0, 0, 0, 100.00, 18, 18.00,
   0, 0, 49, 0, 0, 0, '50', 100.00, 1.65, 1.65, '50', 100.00, 7.6, 7.60,
   100.00, 0, 0, 1.65, 0, 0, 100.00, 0, 0, 7.60, 0, 0, '01', 1, NULL, NULL, NULL, 100.00, 0),
  (2002, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 1102, 150, 1200.00, 0, 0, 0, 1200.00, 12, 144.00,
   0, 0, 49, 0, 0, 0, '50', 1200.00, 1.65, 19.80, '50', 1200.00, 7.6, 91.20,
   1200.00, 0, 0, 19.80, 0, 0, 1200.00, 0, 0, 91.20, 0, 0, '01', 1, NULL, NULL, NULL, NULL, 0),
  (2002, 2, 'P002', 'Arroz Tipo 1 5kg', 'KG', '1006.30.21', 1102, 40.123456, 800.00, 0, 0, 20, 800.00, 12, 96.00,
   0, 0, 49, 0, 0, 0, '53', 800.00, 1.65, 13.20, '53', 800.00, 7.6, 60.80,
   600.00, 200.00, 0, 9.9, 3.3, 0, 600.00, 200.00, 0, 45.6, 15.2, 0, '01', 1, NULL, NULL, NULL, NULL, 0),
  (2003, 2, 'P002', 'Arroz Tipo 1 5kg', 'KG', '1006.30.21', 3102, 60, 1800.00, 0, 0, 0, 1800.00, 18, 324.00,
   0, 0, 0, 1800.00, 10, 180.00, '50', 1800.00, 1.65, 29.70, '50', 1800.00, 7.6, 136.80,
   1800.00, 0, 0, 29.7, 0, 0, 1800.00, 0, 0, 136.8, 0, 0, '01', 1, 0, '1204567890', 1, NULL, 0),
  (2003, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 3102, 150, 1200.00, 0, 0, 0, 1200.00, 18, 216.00,
   0, 0, 0, 1200.00, 10, 120.00, '50', 1200.00, 1.65, 19.80, '50', 1200.00, 7.6, 91.20,
   1200.00, 0, 0, 19.8, 0, 0, 1200.00, 0, 0, 91.2, 0, 0, '01', 1, 0, '1204567891', 2, NULL, 0),
  (2004, 1, 'P001', 'Biscoito Integral 200g', 'UN', '1905.90.90', 1102, 40, 350.00, 0, 0, 0, 350.00, 12, 42.00,
   0, 0, 49, 0, 0, 0, '70', 0, 0, 0, '70', 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 2, NULL, NULL, NULL, NULL, 0),
  (2005, 5, 'ENE01', 'Energia elétrica', 'UN', NULL, 1253, 1, 300.00, 0, 0, 90, 300.00, 18, 54.00,
   0, 0, NULL, 0, 0, 0, '50', 300.00, 1.65, 4.95, '50', 300.00, 7.6, 22.80,
   300.00, 0, 0, 4.95, 0, 0, 300.00, 0, 0, 22.8, 0, 0, '04', 1, NULL, NULL, NULL, NULL, 0),
  (2006, 3, 'S001', 'Manutenção preventiva', 'SV', NULL, 1933, 1, 500.00, 0, 0, 41, 0, 0, 0,
   0, 0, NULL, 0, 0, 0, '50', 500.00, 1.65, 8.25, '50', 500.00, 7.6, 38.00,
   500.00, 0, 0, 8.25, 0, 0, 500.00, 0, 0, 38.0, 0, 0, '03', 1, NULL, NULL, NULL, NULL, 0),
  (2007, 4, 'FRT01', 'Frete sobre compras', 'SV', NULL, 1353, 1, 200.00, 0, 0, 0, 200.00, 12, 24.00,
   0, 0, NULL, 0, 0, 0, '50', 200.00, 1.65, 3.30, '50', 200.00, 7.6, 15.20,
   200.00, 0, 0, 3.3, 0, 0, 200.00, 0, 0, 15.2, 0, 0, '14', 1, NULL, NULL, NULL, NULL, 0),
  (2008, 4, 'FRT01', 'Frete sobre compras', 'SV', NULL, 1353, 1, 150.00, 0, 0, 0, 150.00, 12, 18.00,
   0, 0, NULL, 0, 0, 0, '50', 150.00, 1.65, 2.48, '50', 150.00, 7.6, 11.40,
   150.00, 0, 0, 2.475, 0, 0, 150.00, 0, 0, 11.4, 0, 0, '14', 1, NULL, NULL, NULL, NULL, 25.00),
  (2009, 6, 'COM01', 'Serviços de telecomunicações', 'SV', NULL, 1303, 1, 150.00, 0, 0, 90, 150.00, 25, 37.50,
   0, 0, NULL, 0, 0, 0, '50', 150.00, 1.65, 2.48, '50', 150.00, 7.6, 11.40,
   150.00, 0, 0, 2.475, 0, 0, 150.00, 0, 0, 11.4, 0, 0, '13', 1, NULL, NULL, NULL, NULL, 0);
)SQL";

// Other operations, fixed assets, the contribution per code, the credits with their bases, uses and adjustments.
const char* kEntradasMaio = R"SQL(
INSERT INTO PC_OUTRAS_CONTRIBUICOES (ID_PC_OUTRAS_CONTRIBUICOES, ID_APURACAO_PIS_COFINS, ID_OPERACAO_PIS_COFINS,
  ID_ENTIDADE, DATA, VALOR_OPERACAO, CST_PIS, CST_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PIS,
  ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO, ORIGEM_PROCESSO, PROCESSO_REFERENCIADO, CODIGO_EMPRESA,
  TIPO_CONTRIBUICAO, USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_OUTRAS_CONTRIBUICOES'), @MAIO, 12, 101, '2012-05-10', 3000.00, '01', '01', 3000.00, 3000.00,
       1.65, 7.6, 49.50, 228.00, 'ALUGUEL DO GALPÃO DA RUA AURORA', 1, '0001234-56.2012.4.03.6100', 11, 1, 'DEMO',
       '2012-06-05 10:00:00'
UNION ALL
SELECT NEXTVAL('SQ_PC_OUTRAS_CONTRIBUICOES'), @MAIO, 12, 103, '2012-05-15', 400.00, '49', '49', 400.00, 400.00,
       0, 0, 0, 0, 'ALUGUEL DE SALA COMERCIAL', NULL, NULL, 12, 1, 'DEMO', '2012-06-05 10:05:00';
INSERT INTO PC_OUTROS_CREDITOS (ID_PC_OUTROS_CREDITOS, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO,
  ID_OPERACAO_PIS_COFINS, ID_ENTIDADE, ORIGEM_CREDITO, DATA, VALOR_OPERACAO, CST_PIS, CST_COFINS, BASE_CALCULO_PIS,
  BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO, ORIGEM_PROCESSO,
  PROCESSO_REFERENCIADO, CODIGO_EMPRESA, USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_OUTROS_CREDITOS'), @MAIO, 1, 6, 13, 102, 0, '2012-05-18', 1000.00, '50', '50', 1000.00,
       1000.00, 1.65, 7.6, 16.50, 76.00, 'ALUGUEL DE EMPILHADEIRAS', NULL, NULL, 11, 'DEMO', '2012-06-05 10:10:00';
INSERT INTO PC_DEPRECIACAO (ID_PC_DEPRECIACAO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO,
  IDENTIFICACAO_BEM, ORIGEM, INDICADOR_UTILIZACAO, VALOR_OPERACAO, VALOR_ENCARGO_DEDUZIR, CST_PIS, CST_COFINS,
  BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO_BEM,
  ORIGEM_PROCESSO, PROCESSO_REFERENCIADO, CODIGO_EMPRESA, ORIGEM_LANCAMENTO, USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_DEPRECIACAO'), @MAIO, 1, 9, 4, 0, 1, 5000.00, 0, '50', '50', 5000.00, 5000.00, 1.65, 7.6,
       82.50, 380.00, 'LINHA DE EMBALAGEM AUTOMÁTICA', 1, '00045678920114036100', 11, 'M', 'DEMO',
       '2012-06-05 10:15:00';
INSERT INTO PC_AQUISICAO_BEM (ID_PC_AQUISICAO_BEM, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO,
  IDENTIFICACAO_BEM, ORIGEM, INDICADOR_UTILIZACAO, DATA_OPERACAO, VALOR_OPERACAO, VALOR_ENCARGO_DEDUZIR,
  BASE_CALCULO_CREDITO, NUMERO_PARCELAS, QUANTIDADE_PARCELAS, CST_PIS, CST_COFINS, BASE_CALCULO_PIS,
  BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO_BEM, ORIGEM_PROCESSO,
  PROCESSO_REFERENCIADO, CODIGO_EMPRESA, USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_AQUISICAO_BEM'), @MAIO, 1, 10, 4, 0, 1, '2012-05-08', 12000.00, 0, 12000.00, 3, 12, '50', '50',
       1000.00, 1000.00, 1.65, 7.6, 16.50, 76.00, 'EMPILHADEIRA ELÉTRICA', 9, '3100000123/2012', 11, 'DEMO',
       '2012-06-05 10:20:00';

-- The financial revenue of the month, taxed at the rates of contribution code 02 (0,65 % and 4 %).
INSERT INTO PC_OUTRAS_CONTRIBUICOES (ID_PC_OUTRAS_CONTRIBUICOES, ID_APURACAO_PIS_COFINS, DATA, VALOR_OPERACAO, CST_PIS,
  CST_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO,
  CODIGO_EMPRESA, TIPO_CONTRIBUICAO, USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_OUTRAS_CONTRIBUICOES'), @MAIO, '2012-05-31', 1500.50, '02', '02', 1500.50, 1500.50, 0.65, 4,
       9.75, 60.02, 'JUROS DE APLICAÇÕES FINANCEIRAS', 11, 2, 'DEMO', '2012-06-05 10:02:00';
-- The rent of forklifts of April, whose credit May uses.
INSERT INTO PC_OUTROS_CREDITOS (ID_PC_OUTROS_CREDITOS, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO,
  ID_OPERACAO_PIS_COFINS, ID_ENTIDADE, ORIGEM_CREDITO, DATA, VALOR_OPERACAO, CST_PIS, CST_COFINS, BASE_CALCULO_PIS,
  BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO, CODIGO_EMPRESA,
  USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_OUTROS_CREDITOS'), @ABRIL, 1, 6, 13, 102, 0, '2012-04-20', 7272.73, '50', '50', 7272.73,
       6578.95, 1.65, 7.6, 120.00, 500.00, 'ALUGUEL DE EMPILHADEIRAS', 11, 'DEMO', '2012-05-05 10:10:00';

INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_PC_AJUSTE_CONTRIBUICAO, ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO,
  CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, ALIQUOTA,
  USUARIO_CRIACAO, DATA_CRIACAO)
SELECT NEXTVAL('SQ_PC_AJUSTE_CONTRIBUICAO'), @MAIO, 1, 3, 1, 1, '0009876-12.2011.4.03.6100', '2012-05-31', 10.00,
       'Acréscimo por decisão judicial', 1.65, 'DEMO', '2012-06-05 11:00:00'
UNION ALL
SELECT NEXTVAL('SQ_PC_AJUSTE_CONTRIBUICAO'), @MAIO, 2, 3, 0, 6, 'ATO 15/2012', '2012-05-31', 1.15,
       'Redução de arredondamento', 0.65, 'DEMO', '2012-06-05 11:05:00'
UNION ALL
SELECT NEXTVAL('SQ_PC_AJUSTE_CONTRIBUICAO'), @MAIO, 1, 4, 0, 6, 'ATO 15/2012', '2012-05-31', 5.29,
       'Redução de arredondamento', 7.6, 'DEMO', '2012-06-05 11:10:00';

INSERT INTO PC_AJUSTE_CREDITO (ID_PC_AJUSTE_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA,
  CODIGO_TIPO_CREDITO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, ALIQUOTA,
  ORIGEM_CREDITO, ORIGEM_LANCAMENTO, USUARIO_CRIACAO, DATA_CRIACAO) VALUES
  (1, @MAIO, 3, 1, 1, 1, 6, 'NF 78901', '2012-05-31', 0.29, 'Complemento de crédito', 1.65, 0, 'M', 'DEMO',
   '2012-06-05 11:20:00'),
  (2, @MAIO, 4, 1, 1, 0, 6, 'NF 78901', '2012-05-31', 1.15, 'Estorno de crédito', 7.6, 0, 'M', 'DEMO',
   '2012-06-05 11:25:00');
UPDATE SEQUENCIA SET VALOR = 2 WHERE NOME = 'SQ_PC_AJUSTE_CREDITO';
)SQL";

// Puts the keys of the two assessments into a script that names them as @MAIO and @ABRIL, because
// a script run as a whole has no bound parameters. The April rent row, for example, reads "@ABRIL,
// 1, 6, 13" in the constant and gets the SQL text of 201204 in the marker's place. May comes first
// in the parameters and April second. Both have the same type, so swapped arguments would still
// compile and would tie May's entries to April and April's rent to May. A script without markers
// comes back unchanged.
QString comApuracoes(const char* sql, const db::Value& maio, const db::Value& abril) {
    // The bytes are decoded as UTF-8 because the scripts hold accented Portuguese text, so the
    // source has to stay in that encoding. QString::replace changes each occurrence, which lets
    // one marker serve many rows, and it works on the temporary string, so the constant itself is
    // never altered. The search is case-sensitive and does not look at SQL quoting: a description
    // that contained @MAIO would be changed too, and a marker typed in lower case would reach the
    // database as it stands. Neither marker is part of the other, so the order of the two
    // replacements does not matter.
    return QString::fromUtf8(sql).replace("@MAIO", maio.toSqlText()).replace("@ABRIL", abril.toSqlText());
}

// Has to equal the literal key of the first row in kApuracoes, since nothing derives one from the
// other; with a different number the rent of April would point to an assessment that was not
// inserted. In these scripts April has this single entry, a credit with a separate base for each
// tax: 7272.73 at 1.65 percent gives 120.00 of PIS, and 6578.95 at 7.6 percent gives 500.00 of
// COFINS. When demoApuracoesFechadas reaches May, usaCreditos looks for credits whose period
// starts one month before 2012-05-01, which is how April's balance gets used.
const std::int64_t kApuracaoAbril = 201204;
// Has to equal the key of the second row in kApuracoes, for the same reason as April's. Most rows
// of kEntradasMaio hang on it: the rents, the financial revenue, the depreciation, the acquired
// asset and the adjustments. The key is also what demoApuracoesFechadas later reads back and
// passes to the stored procedures as p_id_apuracao_pis_cofins. The year and month inside the
// number are a convention for people; the code takes the period from DATA_INICIAL and DATA_FINAL,
// so a new key alone would not move the assessment to another month.
const std::int64_t kApuracaoMaio = 201205;

} // namespace

// Loads the rows in the order in which they refer to each other: companies, lookups, assessments,
// documents, items, and last the entries tied to an assessment. demoCompanies must have run
// before, since kEmpresas gives company rights to the user DEMO created there. Nothing is
// committed here; fillDemoData owns the transaction. The figures are also input for the last step:
// demoApuracoesFechadas finds both assessments by their closing date, clears their stamps, runs
// the procedures and inserts the credit uses. A changed figure can therefore make recusaFechamento
// refuse the month, which throws and stops the filling of the database.
void demoEfd(db::Connection& c) {
    // Companies go first because the cash register, the assessments and the documents name them by
    // code. The codes start at 11 and so keep clear of companies 1 to 4 from demoCompanies.
    // COLIGADA decides who counts as part of the wholesaler: branch 12 has 0 and company 13 has 1,
    // and the query in usaCreditos takes only branches with 0, so a credit of 12 can be deducted
    // by 11 while one of 13 cannot. The user DEMO receives rights on 11 and 12 but not on 13. The
    // INCIDENCIA_TRIB_PIS_COFINS of 13 also differs, 2 against 1.
    c.driver().execScript(QString::fromUtf8(kEmpresas));
    // Needs the companies, because its last row places a cash register in company 11. Inside the
    // script the tables also follow their references: cities before postal codes, revenue natures
    // before the fiscal classifications that use them, units, item types and classifications
    // before materials, materials before products, and entities before clients. A new row belongs
    // after whatever it names. The three clients, 101, 103 and 104, are the entities that appear
    // on outgoing documents, with 104 as the foreign buyer of the export. Entity 101 is also on an
    // incoming one, as the sender of the return.
    c.driver().execScript(QString::fromUtf8(kLookups));
    // Comes after the lookups because both rows name entity 109 as the accounting office. The rows
    // are inserted as already closed, and that is what makes demoApuracoesFechadas select them
    // with DATA_FECHAMENTO IS NOT NULL; one without that date would be left as it is. Their users
    // and times are not lost when that step clears them, since it reads them first and writes them
    // back after each run. The times follow the course of the work: May's entries date from 5 June
    // 2012, the run from 11 June and the closing from 12 June.
    c.driver().execScript(QString::fromUtf8(kApuracoes));
    // Only the last script needs these values, because documents and items carry no assessment
    // key. A document belongs to the month through its company and dates: apura hands the
    // procedures the company code with DATA_INICIAL and DATA_FINAL, and both dates of the
    // documents in kDocumentos lie between 2012-05-01 and 2012-05-31. The entries and adjustments,
    // by contrast, store ID_APURACAO_PIS_COFINS in their own row. April is declared first here
    // while comApuracoes expects May first, so the order in the call below is not the order of
    // this line.
    const db::Value abril = kApuracaoAbril, maio = kApuracaoMaio;
    // The headers follow the lookups, whose entities they name, and precede the items that hang on
    // them. Their figures agree across tables and should be changed together. Coupons 1009 and
    // 1010, of 46.00 and 30.00, add up to the 76.00 of gross sales in the Z reduction of the same
    // day. Invoice 1001 totals 1150.29: goods of 1150.00 and 0.29 of freight. The tax rows of the
    // service notes join by SEQUENCIAL_NOTA, not by id: 5004 is note 1004, where 5 percent of
    // 1500.5 is 75.025, stored as 75.03, and 6006 is note 2006.
    c.driver().execScript(QString::fromUtf8(kDocumentos));
    // Items come after the headers whose ids they carry. Outgoing rows name one revenue group in
    // RATEIO_CREDITO, while incoming rows split base and tax over MI, NT and EX, and the parts
    // must add up to the whole. The rice of note 2002 shows it: 600.00 and 200.00 make the base of
    // 800.00, and 9.90 and 3.30 make the PIS of 13.20. The parts may keep more decimals: note 2008
    // has 2.48 as its PIS and 2.475 in the MI part. Discounts lower the base, as in 1007, where
    // 300.00 less 10.00 leaves 290.00.
    c.driver().execScript(QString::fromUtf8(kItens));
    // Runs last because the rows need both assessments as well as the operations, entities and
    // codes of the lookups. The acquired asset takes its base by instalment: 12000.00 over 12 is
    // 1000.00, which gives 16.50 of PIS at 1.65 percent and 76.00 of COFINS at 7.6 percent. In the
    // adjustments TIPO_AJUSTE 1 adds and 0 reduces, and tax 3 is PIS and 4 is COFINS, as in
    // usaCreditos. The two credit adjustments have literal ids, so the script then sets their
    // sequence to 2; a third literal row would need it raised to 3. The other entries draw their
    // ids from NEXTVAL.
    c.driver().execScript(comApuracoes(kEntradasMaio, maio, abril));
}

} // namespace erpdb::demo
