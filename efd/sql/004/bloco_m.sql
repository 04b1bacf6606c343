-- Layout 004, block M: the credit adjustments summed per type, code, document, description and date ({M1}10),
-- each detailed by its own lines ({M1}15), written once for PIS and COFINS like the texts of layout 002.

--@ #VALOR_DO_DETALHE
-- The amount of a detail line (adjustments A): one adjustment's.
A.VALOR

--@ #CONTA_DO_DETALHE
-- The account of a detail line (adjustment A, its account C).
TRIM(C.CLASSIFICACAO)

--@ #LINHAS_DO_DETALHE
-- The detail lines: one per adjustment.
ORDER BY A.ID_PC_AJUSTE_CREDITO

--@ POR TRIBUTO

--@ Q_Registro{M1}10
-- After the end column: the adjustment code, which selects the detail lines.
SELECT '{M1}10' AS REG, /*PRG# 8794*/
       A.TIPO_AJUSTE AS IND_AJ,
       FORMATA_VALOR_TRUNC(SUM(A.VALOR), 2) AS VL_AJ,
       LPAD(A.CODIGO_AJUSTE, 2, '0') AS COD_AJ,
       A.NUMERO_DOCUMENTO AS NUM_DOC,
       A.DESCRICAO_AJUSTE AS DESCR_AJ,
       strftime('%d%m%Y', A.DATA) AS DT_REF,
       '#FIM#' AS delimitador_fim,
       A.CODIGO_AJUSTE
  FROM PC_AJUSTE_CREDITO A
 WHERE {#AJUSTE_DO_CREDITO_{TRIBUTO}}
 GROUP BY A.TIPO_AJUSTE, A.CODIGO_AJUSTE, A.NUMERO_DOCUMENTO, A.DESCRICAO_AJUSTE, A.DATA
 ORDER BY MIN(A.ID_PC_AJUSTE_CREDITO)

--@ Q_Registro{M1}15
-- Under an {M1}10 line: the adjustments of its credit with its adjustment code.
SELECT '{M1}15' AS REG, /*PRG# 8794*/
       FORMATA_VALOR_TRUNC({#VALOR_DO_DETALHE}, 2) AS DET_VALOR_AJ,
       ' ' AS CST_{TRIBUTO},
       ' ' AS DET_BC_CRED,
       FORMATA_VALOR_TRUNC(A.ALIQUOTA, 4) AS DET_ALIQ,
       strftime('%d%m%Y', A.DATA) AS DT_OPER_AJ,
       A.DESCRICAO_AJUSTE AS DESC_AJ,
       {#CONTA_DO_DETALHE} AS COD_CTA,
       ' ' AS INFO_COMPL,
       '#FIM#' AS delimitador_fim
  FROM PC_AJUSTE_CREDITO A
  LEFT JOIN CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = A.CODIGO_CONTA_CONTABIL
 WHERE {#AJUSTE_DO_CREDITO_{TRIBUTO}}
   AND A.CODIGO_AJUSTE = :CODIGO_AJUSTE
 {#LINHAS_DO_DETALHE}
