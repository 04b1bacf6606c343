-- Technical-note parameters of the electronic document models: per company and model, the dates the note's
-- homologation and production environments start (from the production date on, the model's documents carry
-- their access key in the EFD-Contribuições file).
CREATE TABLE PARAMETRO_NOTA_TECNICA (
  ID_PARAMETRO_NOTA_TECNICA  INTEGER PRIMARY KEY,
  CODIGO_EMPRESA             INTEGER NOT NULL,
  MODELO_DOC                 INTEGER NOT NULL,  -- MODELO_DOCUMENTO_EFD.ID_MODELO_DOCUMENTO_EFD
  DATA_HOMOLOGACAO           DATE,
  DATA_PRODUCAO              DATETIME
);

-- The establishment group of a company code: every company with the same CNPJ and state registration (each
-- without its outer blanks), the company itself included.
CREATE VIEW GRUPO_ESTABELECIMENTO AS
SELECT E.CODIGO_EMPRESA, G.CODIGO_EMPRESA AS CODIGO_EMPRESA_GRUPO
  FROM EMPRESA E
  JOIN EMPRESA G ON TRIM(G.CGC) = TRIM(E.CGC)
                AND COALESCE(TRIM(G.INSCRICAO_ESTADUAL), '') = COALESCE(TRIM(E.INSCRICAO_ESTADUAL), '');
