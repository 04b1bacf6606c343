-- What the assessment run and its pages need beyond the tables of the other files: the check marks and the
-- presumed-credit flags of the invoice items, the issue form of a document, the Simples Nacional flag of a party,
-- the presumed-credit exclusion of a fiscal classification, and the inconsistencies recorded by a run.

-- FORMA_EMISSAO: 'Normal', or a contingency form ('Contigencia', 'SCAN', 'DPEC', 'FS-DA').
ALTER TABLE NOTA_FISCAL ADD COLUMN FORMA_EMISSAO VARCHAR(20);
-- The account of an item is found by its invoice's sequence.
CREATE INDEX NOTA_FISCAL_SEQUENCIAL ON NOTA_FISCAL (SEQUENCIAL_NOTA);

-- CONFERIDO = 1: the item was checked, by USUARIO_CONFERIDO at DATA_CONFERIDO. CREDITO_PRESUMIDO_PIS_COFINS:
-- the presumed-credit percentage of an incoming item. UTILIZA_METODO_PRESUMIDO_A/B/C = 1: the item takes part
-- in that presumed-credit adjustment method. COD_CTA_ITEM: the classification of the item's account.
ALTER TABLE ITEM_NOTA ADD COLUMN CONFERIDO INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ITEM_NOTA ADD COLUMN USUARIO_CONFERIDO VARCHAR(30);
ALTER TABLE ITEM_NOTA ADD COLUMN DATA_CONFERIDO DATETIME;
ALTER TABLE ITEM_NOTA ADD COLUMN CREDITO_PRESUMIDO_PIS_COFINS NUMBER(7,4);
ALTER TABLE ITEM_NOTA ADD COLUMN ID_NATUREZA_RECEITA_PIS_COFINS INTEGER;
ALTER TABLE ITEM_NOTA ADD COLUMN COD_CTA_ITEM VARCHAR(30);
ALTER TABLE ITEM_NOTA ADD COLUMN UTILIZA_METODO_PRESUMIDO_A INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ITEM_NOTA ADD COLUMN UTILIZA_METODO_PRESUMIDO_B INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ITEM_NOTA ADD COLUMN UTILIZA_METODO_PRESUMIDO_C INTEGER NOT NULL DEFAULT 0;

ALTER TABLE ENTIDADE ADD COLUMN SIMPLES_NACIONAL INTEGER NOT NULL DEFAULT 0;

-- NAO_PART_CRED_PRESUMIDO_EX = 1: sales of the classification stay out of the presumed-credit apportionment.
ALTER TABLE CLASSIFICACAO_FISCAL ADD COLUMN NAO_PART_CRED_PRESUMIDO_EX INTEGER;

-- Inconsistencies found by an assessment run (TIPO 'S' outgoing, 'E' incoming).
CREATE TABLE APURACAO_PIS_COFINS_INCONSIST (
  ID_APURACAO_PIS_COFINS_INCONSIST  INTEGER PRIMARY KEY,
  ID_APURACAO_PIS_COFINS            INTEGER NOT NULL,
  TIPO                              VARCHAR(1),
  ORIGEM                            VARCHAR(20),
  CODIGO_EMPRESA                    INTEGER,
  BLOCO_EFD                         VARCHAR(4),
  SEQUENCIAL_PDV                    INTEGER,
  NUMERO_DOCUMENTO                  VARCHAR(20),
  DATA_EMISSAO                      DATE,
  DESCRICAO                         VARCHAR(120),
  DESCRICAO_INCONSISTENCIA          VARCHAR(4000)
);
CREATE INDEX APURACAO_PIS_COFINS_INCONSIST_APURACAO ON APURACAO_PIS_COFINS_INCONSIST (ID_APURACAO_PIS_COFINS);
