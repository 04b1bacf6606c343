-- Schema ZOLVA_VEN: entities (people and companies the ERP deals with), products.

-- An entity: TIPO_ENTIDADE 'J' legal person, 'F' natural person.
CREATE TABLE ENTIDADE (
  ID_ENTIDADE    INTEGER PRIMARY KEY,
  NOME           VARCHAR(100) NOT NULL,
  TIPO_ENTIDADE  VARCHAR(1) NOT NULL DEFAULT 'J',
  CPF_CNPJ       VARCHAR(18),
  EMAIL          VARCHAR(100)
);
