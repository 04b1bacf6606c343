-- Schema ZOLVA_NFE: invoices (incoming and outgoing fiscal documents) and their items.

-- TIPO_DOCUMENTO 0 incoming, 1 outgoing; EMITENTE 0 own issue, 1 third party; SITUACAO the EFD situation code
-- ('00' regular, '02' cancelled ...). Dates are the day of issue and of entry or exit.
CREATE TABLE NOTA_FISCAL (
  ID_NOTA_FISCAL       INTEGER PRIMARY KEY,
  CODIGO_EMPRESA       INTEGER NOT NULL,
  TIPO_DOCUMENTO       INTEGER NOT NULL,
  EMITENTE             INTEGER NOT NULL DEFAULT 0,
  ID_ENTIDADE          INTEGER,
  MODELO               VARCHAR(2) NOT NULL,
  SERIE                VARCHAR(5),
  NUMERO_DOCUMENTO     VARCHAR(20),
  SITUACAO             VARCHAR(2) NOT NULL DEFAULT '00',
  CHAVE_ACESSO         VARCHAR(44),
  DATA_EMISSAO         DATE NOT NULL,
  DATA_SAIDA_ENTRADA   DATE NOT NULL,
  VALOR_TOTAL          NUMBER(15,2),
  TOTAL_PRODUTOS       NUMBER(15,2),
  FORMA_PAGAMENTO      INTEGER,
  MODALIDADE_FRETE     INTEGER,
  ORIGEM               VARCHAR(2),
  INF_COMPLEMENTARES   VARCHAR(4000),
  SEQUENCIAL_NOTA      INTEGER,
  IMPORTACAO           INTEGER NOT NULL DEFAULT 0,
  NOTA_DEVOLUCAO       INTEGER NOT NULL DEFAULT 0,
  IND_FRT              INTEGER,
  -- What the invoice shows: its operation, the category it was issued under and whether the buyer is the final
  -- consumer.
  NATUREZA_OPERACAO    VARCHAR(60),
  CATEGORIA            VARCHAR(30),
  CONSUMIDOR_FINAL     INTEGER NOT NULL DEFAULT 0
);
-- The documents of a company by issue date and, within a day, in the order the outgoing list shows them (number,
-- entry date): read in that order, the list's rows need no sorting.
CREATE INDEX NOTA_FISCAL_EMISSAO_DOCUMENTO ON NOTA_FISCAL (CODIGO_EMPRESA, DATA_EMISSAO, NUMERO_DOCUMENTO,
  DATA_SAIDA_ENTRADA);
CREATE INDEX NOTA_FISCAL_ENTRADA ON NOTA_FISCAL (CODIGO_EMPRESA, DATA_SAIDA_ENTRADA);
-- The documents of a company by issue date and, within a day, by id: the order the EFD file writes them in.
CREATE INDEX NOTA_FISCAL_EMISSAO ON NOTA_FISCAL (CODIGO_EMPRESA, DATA_EMISSAO);
-- Fiscal-printer coupons of a day, by the series of their printer.
CREATE INDEX NOTA_FISCAL_SERIE_EMISSAO ON NOTA_FISCAL (SERIE, DATA_EMISSAO);

-- Items of an invoice with their taxes; the _MI, _NT and _EX columns split an incoming item's PIS and COFINS
-- by the destination of the revenue (taxed domestic, untaxed domestic, export).
CREATE TABLE ITEM_NOTA (
  ID_ITEM_NOTA            INTEGER PRIMARY KEY,
  ID_NOTA_FISCAL          INTEGER NOT NULL REFERENCES NOTA_FISCAL (ID_NOTA_FISCAL),
  CODIGO_MATERIAL         INTEGER,
  CODIGO_PRODUTO          VARCHAR(20),
  DESCRICAO               VARCHAR(120),
  UNIDADE_MEDIDA          VARCHAR(6),
  NCM                     VARCHAR(10),
  CFOP                    NUMBER(7,2),
  QUANTIDADE              NUMBER(15,4),
  TOTAL_ITEM              NUMBER(15,2),
  VALOR_DESCONTO          NUMBER(15,2),
  VALOR_FRETE             NUMBER(15,2),
  VALOR_SEGURO            NUMBER(15,2),
  DESPESAS_ACESSORIAS     NUMBER(15,2),
  CST_ICMS                INTEGER,
  BASE_CALCULO_ICMS       NUMBER(15,2),
  ALIQUOTA_ICMS           NUMBER(7,4),
  VALOR_ICMS              NUMBER(15,2),
  BASE_CALCULO_ICMS_ST    NUMBER(15,2),
  VALOR_ICMS_ST           NUMBER(15,2),
  CST_IPI                 INTEGER,
  BASE_CALCULO_IPI        NUMBER(15,2),
  ALIQUOTA_IPI            NUMBER(7,4),
  VLR_IPI_ITEM            NUMBER(15,2),
  CST_PIS                 VARCHAR(2),
  BASE_CALCULO_PIS        NUMBER(15,2),
  ALIQUOTA_PIS            NUMBER(9,4),
  VALOR_PIS               NUMBER(15,2),
  CST_COFINS              VARCHAR(2),
  BASE_CALCULO_COFINS     NUMBER(15,2),
  ALIQUOTA_COFINS         NUMBER(9,4),
  VALOR_COFINS            NUMBER(15,2),
  BASE_PIS_MI             NUMBER(15,2),
  BASE_PIS_NT             NUMBER(15,2),
  BASE_PIS_EX             NUMBER(15,2),
  VALOR_PIS_MI            NUMBER(15,4),
  VALOR_PIS_NT            NUMBER(15,4),
  VALOR_PIS_EX            NUMBER(15,4),
  BASE_COFINS_MI          NUMBER(15,2),
  BASE_COFINS_NT          NUMBER(15,2),
  BASE_COFINS_EX          NUMBER(15,2),
  VALOR_COFINS_MI         NUMBER(15,4),
  VALOR_COFINS_NT         NUMBER(15,4),
  VALOR_COFINS_EX         NUMBER(15,4),
  CODIGO_BASE_CREDITO     VARCHAR(2),
  CODIGO_TIPO_TRIBUTACAO  INTEGER,
  RATEIO_CREDITO          VARCHAR(2),
  TOTAL_RATEIO            NUMBER(15,2),
  TIPO_DI                 INTEGER,
  -- The item as the invoice shows it: unit price, the reduction of the ICMS-ST base, the ICMS and the FCP-ST.
  VALOR_UNITARIO          NUMBER(15,4),
  PERC_REDUCAO_BC_ST      NUMBER(9,4),
  VALOR_ICMS_DESTACADO_NFE NUMBER(15,2),
  VALOR_FCP_ST            NUMBER(15,2),
  NUMERO_DI               VARCHAR(15),
  NUMERO_ACDRAW           INTEGER,
  VALOR_NAO_TRIBUTADO     NUMBER(15,2)
);
CREATE INDEX ITEM_NOTA_NOTA ON ITEM_NOTA (ID_NOTA_FISCAL);

-- A return (ID_NOTA_FISCAL_DEVOLUCAO, incoming) of an outgoing invoice (ID_NOTA_FISCAL_REFERENCIADA).
CREATE TABLE NOTA_FISCAL_DEVOLUCAO (
  ID_NOTA_FISCAL_DEVOLUCAO     INTEGER NOT NULL,
  ID_NOTA_FISCAL_REFERENCIADA  INTEGER NOT NULL,
  PRIMARY KEY (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL_REFERENCIADA)
);
