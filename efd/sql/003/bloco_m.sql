-- Layout 003, block M: the contribution due per revenue code (M205, M605), written once for PIS and COFINS
-- like the layout-002 texts, and the pieces of the revenue without contribution that change.

--@ #RECEITA_DO_ITEM
-- The revenue of an outgoing item (row S) without contribution: the accounting value of a coupon item.
CASE WHEN S.BLOCO_EFD = 'C400' THEN {#VALOR_CONTABIL}
     ELSE COALESCE(S.TOTAL_ITEM, 0) + COALESCE(S.VALOR_FRETE, 0) + COALESCE(S.VALOR_SEGURO, 0) END

--@ #NATUREZA_DO_ITEM
-- The revenue nature of an outgoing item (row S, its product's fiscal classification CF): the item's own, else the
-- classification's.
COALESCE(S.ID_NATUREZA_RECEITA_PIS_COFINS, CF.ID_NATUREZA_RECEITA_PIS_COFINS)

--@ #NAT_REC
-- The revenue nature of a line (R.NATUREZA, its code) as three digits; none for code 0.
CASE WHEN COALESCE(R.NATUREZA, '0') IN ('0', '') THEN NULL ELSE LPAD(R.NATUREZA, 3, '0') END

--@ POR TRIBUTO

--@ Q_Registro{M2}05
-- Up to two lines: field 08 (non-cumulative contribution to pay) and field 12 (cumulative), each when above
-- zero, with the revenue code of the tax's payment slip.
SELECT DISTINCT X.REG, /*PRG# 8794*/
       X.NUM_CAMPO, X.COD_REC, X.VL_DEBITO,
       '#FIM#' AS delimitador_fim
  FROM (SELECT '{M2}05' AS REG, '08' AS NUM_CAMPO, :COD_REC AS COD_REC, :VL_CONT_NC_REC AS VL_DEBITO, 1 AS ORDEM
         WHERE CAST(REPLACE(:VL_CONT_NC_REC, ',', '.') AS REAL) > 0
        UNION ALL
        SELECT '{M2}05', '12', :COD_REC, :VL_CONT_CUM_REC, 2
         WHERE CAST(REPLACE(:VL_CONT_CUM_REC, ',', '.') AS REAL) > 0) X
 ORDER BY X.ORDEM
