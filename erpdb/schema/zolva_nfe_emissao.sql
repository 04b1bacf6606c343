-- Issue details of an invoice and its items that the EFD-Contribuições file reads.
-- The purpose of issue of an invoice (1 normal, 2 complementary, 3 adjustment, 4 return of goods).
ALTER TABLE NOTA_FISCAL ADD COLUMN FINALIDADE_EMISSAO INTEGER;
-- Whether an item falls under a state ICMS resolution, whose ICMS relief does not lower the goods' value
-- (1 yes; 0 or empty no).
ALTER TABLE ITEM_NOTA ADD COLUMN POSSUI_RESOLUCAO_ICMS_SEFAZ INTEGER;
