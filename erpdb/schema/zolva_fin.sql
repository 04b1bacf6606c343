-- Schema ZOLVA_FIN: cities, postal codes, customers and points of sale.

CREATE TABLE CIDADE (
  ID_CIDADE              INTEGER PRIMARY KEY,
  NOME                   VARCHAR(60) NOT NULL,
  UF                     VARCHAR(2),
  CODIGO_MUNICIPIO_IBGE  INTEGER
);

-- A postal code and the city it belongs to.
CREATE TABLE CEP (
  CEP            VARCHAR(8) PRIMARY KEY,
  LOGRADOURO     VARCHAR(100),
  BAIRRO         VARCHAR(60),
  CODIGO_CIDADE  INTEGER REFERENCES CIDADE (ID_CIDADE)
);

-- A customer is an entity (ZOLVA_VEN.ENTIDADE) the company sells to.
CREATE TABLE CLIENTE (
  ID_ENTIDADE  INTEGER PRIMARY KEY,
  SUFRAMA      VARCHAR(9),
  VALIDADE_SUFRAMA DATE,
  SITUACAO     VARCHAR(1) NOT NULL DEFAULT 'A'
);

-- A point of sale with its fiscal printer: the printer's series names the coupons it issues.
CREATE TABLE PDV (
  SEQUENCIAL_PDV           INTEGER PRIMARY KEY,
  CODIGO_EMPRESA           INTEGER NOT NULL,
  CODIGO_PDV               VARCHAR(10) NOT NULL,
  SERIE_NOTA               VARCHAR(5),
  MODELO                   VARCHAR(40),
  NUMERO_SERIE             VARCHAR(40),
  ID_MODELO_DOCUMENTO_EFD  INTEGER
);
