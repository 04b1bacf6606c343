-- Layout 005, block M: the calculation-base adjustments of each contribution line ({M2}10 with 16 fields) and
-- their list ({M2}15), written once for PIS and COFINS like the texts of layout 002. An adjustment belongs to
-- the line of its tax and contribution code, and of its rate when it has one (without one, to the line the run
-- gave it): it counts under that line only. The stored base is the one before them.

--@ POR TRIBUTO

--@ #BASE_DO_ARQUIVO
-- The base {M2}10 writes as VL_BC_CONT: the stored one, before the adjustments listed beside it.
C.BASE_CALCULO

--@ #CAMPOS_AJUSTE_BC_{TRIBUTO}
-- The line's calculation-base increases and reductions, and its base after them.
FORMATA_VALOR(C.ACRESCIMO_BC, 2) AS VL_AJUS_ACRES_BC_{TRIBUTO},
       FORMATA_VALOR(C.REDUCAO_BC, 2) AS VL_AJUS_REDUC_BC_{TRIBUTO},
       FORMATA_VALOR(C.BASE_CALCULO + C.ACRESCIMO_BC - C.REDUCAO_BC, 2) AS VL_BC_CONT_AJUS,

--@ Q_Registro{M2}15
-- Under an {M2}10 line: its calculation-base adjustments of the kind :TIPO_AJUSTE (1 increases, 0 reductions,
-- 3 both). Without a contribution code (the pre-pass, which collects their accounts): every adjustment of the
-- tax.
SELECT '{M2}15' AS REG,
       B.TIPO_AJUSTE AS IND_AJ_BC,
       FORMATA_VALOR(COALESCE(B.VALOR, 0), 2) AS VL_AJ_BC,
       LPAD(B.CODIGO_AJUSTE, 2, '0') AS COD_AJ_BC,
       B.NUMERO_DOCUMENTO AS NUM_DOC,
       B.DESCRICAO_AJUSTE AS DESCR_AJ_BC,
       strftime('%d%m%Y', B.DATA) AS DT_REF,
       TRIM(K.CLASSIFICACAO) AS COD_CTA,
       :CNPJ AS CNPJ,
       ' ' AS INFO_COMPL,
       '#FIM#' AS delimitador_fim
  FROM PC_AJUSTE_CONTRIBUICAO_BC B
  LEFT JOIN CONTA_CONTABIL K ON K.CODIGO_CONTA_CONTABIL = B.CODIGO_CONTA_CONTABIL
 WHERE B.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS
   AND B.CODIGO_TIPO_IMPOSTO = {TIPO_IMPOSTO}
   AND (:TIPO_AJUSTE = 3 OR B.TIPO_AJUSTE = :TIPO_AJUSTE)
   AND (:CODIGO_CONTRIBUICAO IS NULL
        OR EXISTS (SELECT 1
                     FROM (SELECT :LINHA_CONTRIBUICAO AS LINHA, :CODIGO_CONTRIBUICAO AS CODIGO_CONTRIBUICAO,
                                  :ALIQUOTA_{TRIBUTO} AS ALIQUOTA) L
                    WHERE {#AJUSTE_BC_NA_LINHA_{TRIBUTO}}))
 ORDER BY B.ID_PC_AJUSTE_CONTRIBUICAO_BC
