-- Layout 006, block D: the document key of D500, between the marks the writer cuts when the period starts before
-- the production date of the technical note of model 62.

--@ #D500_CHAVE
-- The access key of a D500 document (E) of model 55 or 62.
/*ini_chv_doc*/CASE WHEN CAST(E.MODELO AS INTEGER) IN (55, 62) THEN MAX(E.CHAVE_ACESSO) END AS CHV_DOC_E,/*fim_chv_doc*/

--@ #CONTA_DO_D100
-- The account of a D100 line, one per document: the greatest account of its items.
MAX({#CONTA_DO_ITEM})

--@ #AGRUPA_CONTA_D100


--@ #CONTA_DO_D101
-- The account of a D101/D105 line, one per freight indicator, tax situation, credit base and rate: the greatest
-- account of the items so combined.
MAX({#CONTA_DO_ITEM})

--@ #AGRUPA_CONTA_D101


--@ #D200_VL_DOC
-- The documents' value of a D200 group (rows S): its items with their freight, less their discounts.
SUM(COALESCE(S.TOTAL_ITEM, 0) + COALESCE(S.VALOR_FRETE, 0) - COALESCE(S.VALOR_DESCONTO, 0))
