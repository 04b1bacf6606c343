-- Layout 006, block M: the contribution of a line whose calculation base has adjustments, recomputed on the
-- adjusted base, and the credit adjustment details grouped by rate, date and description.

--@ #VALOR_DA_CONTRIBUICAO
-- The contribution of a line (C) after its adjustments: when its calculation-base adjustments do not even out, the
-- stored base (the one before them) with them, times the rate, rounded, and the line's own contribution
-- adjustments; otherwise the stored contribution.
CASE WHEN C.ACRESCIMO_BC - C.REDUCAO_BC <> 0
     THEN ROUND((C.BASE_CALCULO + C.ACRESCIMO_BC - C.REDUCAO_BC) * C.ALIQUOTA / 100, 2) + C.ACRESCIMO - C.REDUCAO
     ELSE C.VALOR_CONTRIBUICAO END

--@ #VALOR_DO_DETALHE
-- The amount of a detail line (adjustments A): their sum.
SUM(A.VALOR)

--@ #CONTA_DO_DETALHE
-- The account of a detail line (adjustments A, their accounts C): the greatest.
MAX(TRIM(C.CLASSIFICACAO))

--@ #LINHAS_DO_DETALHE
-- The detail lines: one per rate, date and description.
GROUP BY FORMATA_VALOR_TRUNC(A.ALIQUOTA, 4), A.DATA, A.DESCRICAO_AJUSTE
 ORDER BY MIN(A.ID_PC_AJUSTE_CREDITO)
