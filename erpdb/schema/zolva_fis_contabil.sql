-- Schema ZOLVA_FIS: the chart of accounts of each company with its referential accounts and the accounts of the
-- materials; what the EFD-Contribuições file needs besides from the cost objects (ZOLVA_GER.OBJETO_CUSTO) and the
-- invoice items (ZOLVA_NFE.ITEM_NOTA).

-- An account of a company's chart (ZOLVA_FIS.CONTA_CONTABIL; CLASSIFICACAO is its dotted code 1.1.01.001): the
-- nature of its group (GRUPO_CONTAS: 01 assets, 02 liabilities, 03 equity, 04 results, 05 clearing, 09 others)
-- and the day it was created.
ALTER TABLE CONTA_CONTABIL ADD COLUMN GRUPO_CONTAS INTEGER;
ALTER TABLE CONTA_CONTABIL ADD COLUMN DATA_CRIACAO DATE;
CREATE INDEX IF NOT EXISTS CONTA_CONTABIL_CLASSIFICACAO ON CONTA_CONTABIL (CODIGO_EMPRESA, CLASSIFICACAO);

-- The referential chart of the tax authority: TIPO 'A' analytic, 'S' synthetic, with its validity.
CREATE TABLE PLANO_CONTAS_REFERENCIAL (
  ID_PLANO_CONTAS_REFERENCIAL  INTEGER PRIMARY KEY,
  CODIGO                       VARCHAR(60) NOT NULL,
  DESCRICAO                    VARCHAR(400) NOT NULL,
  TIPO                         VARCHAR(1) NOT NULL,
  DATA_INICIO_VALIDADE         DATE NOT NULL,
  DATA_FIM_VALIDADE            DATE
);

-- Which referential account an account maps to, from a date on (the latest start on or before a date holds).
CREATE TABLE CONTA_CONTABIL_REFERENCIAL (
  CODIGO_CONTA_CONTABIL        INTEGER NOT NULL,
  DATA_INICIAL                 DATE NOT NULL,
  ID_PLANO_CONTAS_REFERENCIAL  INTEGER NOT NULL,
  PRIMARY KEY (CODIGO_CONTA_CONTABIL, DATA_INICIAL)
);

-- The account a material is booked to, by document direction (TIPO_DOCUMENTO 0 purchase, 1 sale):
-- ZOLVA_FIS.CONTA_CONTABIL_ITEM reads it.
CREATE TABLE CONTA_CONTABIL_MATERIAL (
  CODIGO_MATERIAL        INTEGER NOT NULL,
  TIPO_DOCUMENTO         INTEGER NOT NULL,
  CODIGO_CONTA_CONTABIL  INTEGER NOT NULL,
  PRIMARY KEY (CODIGO_MATERIAL, TIPO_DOCUMENTO)
);

-- When a cost object was created.
ALTER TABLE OBJETO_CUSTO ADD COLUMN DATA_CRIACAO DATETIME;
-- The ICMS substitution rate and the ICMS relief of an item.
ALTER TABLE ITEM_NOTA ADD COLUMN ALIQUOTA_ICMS_ST NUMBER(7,4);
ALTER TABLE ITEM_NOTA ADD COLUMN VALOR_DESONERACAO_ICMS NUMBER(15,2);

-- Item genres of the fiscal table (the first two digits of the NCM, or 00 for services), and a material's genre.
CREATE TABLE GENERO_ITEM (
  ID_GENERO_ITEM  INTEGER PRIMARY KEY,
  CODIGO          VARCHAR(2) NOT NULL,
  DESCRICAO       VARCHAR(200) NOT NULL
);
ALTER TABLE MATERIAL ADD COLUMN ID_GENERO_ITEM INTEGER;
