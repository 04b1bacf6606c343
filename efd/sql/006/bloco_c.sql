-- Layout 006, block C: the goods' value of C100 under a state ICMS resolution, the document key of C500, and the
-- C170 items without a quantity.

--@ #DESONERACAO_DO_ITEM
-- The ICMS relief of an outgoing item (row S) that makes VL_MERC the items' total, with the discount: none for an
-- item under a state ICMS resolution.
(SELECT CASE WHEN COALESCE(I.POSSUI_RESOLUCAO_ICMS_SEFAZ, 0) = 1 THEN 0 ELSE COALESCE(I.VALOR_DESONERACAO_ICMS, 0) END
   FROM ITEM_NOTA I WHERE I.ID_ITEM_NOTA = S.ID_ITEM_NOTA)

--@ #C100_VL_MERC
-- VL_MERC of an active document (row M): its goods' value truncated to two decimals, as a number (1500 for
-- 1500,00, 150,5 for 150,50).
TRUNC({#C100_VALOR_MERCADORIAS}, 2)

--@ #C500_CHAVE
-- The access key of a C500 document (E) of model 55 or 66.
CASE WHEN TRIM(E.MODELO) IN ('55', '66') THEN MAX(E.CHAVE_ACESSO) END AS CHV_DOCe,

--@ #C170_QTD
-- The quantity of a C170 item (X): 1 for an item without one.
CASE WHEN COALESCE(X.QUANTIDADE, 0) = 0 THEN FORMATA_VALOR_TRUNC(1, 5)
     ELSE FORMATA_VALOR_TRUNC(TRUNC(X.QUANTIDADE, 3), 5) END

--@ #C170_ITEM_SAIDA
-- Whether an item of an outgoing document (S) has its C170 line: one with a quantity or a value.
COALESCE(S.QUANTIDADE, 0) + COALESCE(S.TOTAL_ITEM, 0) > 0

--@ #C170_ITEM_ENTRADA
-- Whether an item of an incoming document (E) has its C170 line: one with a quantity or a value.
COALESCE(E.QUANTIDADE, 0) + COALESCE(E.TOTAL_ITEM, 0) > 0
