-- Schema ZOLVA_VEN: entities (people and companies the ERP deals with), products.

-- An entity: TIPO_ENTIDADE 'J' legal person, 'F' natural person, 'E' foreign. UF 'EX' abroad.
CREATE TABLE ENTIDADE (
  ID_ENTIDADE           INTEGER PRIMARY KEY,
  NOME                  VARCHAR(100) NOT NULL,
  TIPO_ENTIDADE         VARCHAR(1) NOT NULL DEFAULT 'J',
  CPF_CNPJ              VARCHAR(18),
  RG_INSCRICAO          VARCHAR(20),
  E_MAIL                VARCHAR(100),
  ID_PAIS               INTEGER,
  UF                    VARCHAR(2),
  CEP                   VARCHAR(8),
  ENDERECO              VARCHAR(100),
  NUMERO                VARCHAR(10),
  COMPLEMENTO_ENDERECO  VARCHAR(60),
  BAIRRO                VARCHAR(60),
  FONE                  VARCHAR(20),
  FAX                   VARCHAR(20)
);

-- Products sold from a material; PRINCIPAL = 1 marks the material's main product.
CREATE TABLE PRODUTO (
  CODIGO_PRODUTO           VARCHAR(20) PRIMARY KEY,
  CODIGO_MATERIAL          INTEGER,
  DESCRICAO                VARCHAR(120),
  CODIGO_BARRA             VARCHAR(20),
  CODIGO_UNIDADE_MEDIDA    VARCHAR(6),
  ID_CLASSIFICACAO_FISCAL  INTEGER,
  PRINCIPAL                INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX PRODUTO_MATERIAL ON PRODUTO (CODIGO_MATERIAL);
