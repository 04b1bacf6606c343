-- Layout 003, block C: consumer invoices (model 65) in C100 with their C175 lines instead of C170, and the SAT
-- coupons (C860, C870).

--@ #DESONERACAO_DO_ITEM
-- The ICMS relief of an outgoing item (row S) that makes VL_MERC the items' total, with the discount.
(SELECT COALESCE(I.VALOR_DESONERACAO_ICMS, 0) FROM ITEM_NOTA I WHERE I.ID_ITEM_NOTA = S.ID_ITEM_NOTA)

--@ #C100_MODELOS
-- The models C100 writes as they are (any other as 55): consumer invoices keep theirs.
('01', '1B', '04', '55', '65')

--@ #C100_IND_PGTO
-- The payment indicator of a document (row M): its payment form; "9" (without payment) when it has none, the field
-- being obligatory.
COALESCE(CAST(M.FORMA_PAGAMENTO AS TEXT), '9')

--@ #C100_IND_FRT
-- The freight indicator of a document (row M): "9" for a consumer invoice or a document without a freight mode (the
-- field is obligatory); "1" for freight by third parties.
CASE WHEN M.COD_MOD = '65' OR M.MODALIDADE_FRETE IS NULL THEN '9' WHEN M.MODALIDADE_FRETE = 2 THEN '1'
     ELSE CAST(M.MODALIDADE_FRETE AS TEXT) END

--@ #CUPOM_DO_C400
-- Whether a coupon (outgoing row S) shows its fiscal printer in C400: not a cancelled one.
S.COD_SIT NOT IN ('02', '04', '05')

--@ #VALOR_CONTABIL
-- The accounting value of an outgoing item (row S).
COALESCE(S.VALOR_CONTABIL, 0)

--@ #VALOR_DO_CUPOM_PIS
-- The value of a coupon item (row S) in C481: its accounting value.
{#VALOR_CONTABIL}

--@ #VALOR_DO_CUPOM_COFINS
-- The value of a coupon item (row S) in C485: its accounting value.
{#VALOR_CONTABIL}

--@ #NUM_DOC_IMP
-- The import document number of an item (row E), without "/" and "-".
REPLACE(REPLACE(E.NUMERO_DI, '/', ''), '-', '')

--@ #ITEM_DO_C170
-- Whether a document item (its columns) has its C170 line: not on a consumer invoice (which has C175 lines).
TRIM(MODELO) <> '65'

--@ #C170_ALIQ_ST
-- The substitution rate of an item (X, with its ITEM_NOTA row I).
FORMATA_VALOR_TRUNC(I.ALIQUOTA_ICMS_ST, 2)

--@ #C170_VL_BC_PIS
-- The PIS base of an item (X, with its PIS situation TP): only where the situation taxes it.
CASE WHEN TP.CODIGO_TIPO_TRIBUTACAO = 1 OR (TP.CODIGO_TIPO_TRIBUTACAO = 3 AND TRUNC(X.VALOR_PIS, 2) > 0)
     THEN FORMATA_VALOR_TRUNC(X.BASE_PIS, 2) ELSE '0' END

--@ #C170_VL_BC_COFINS
-- The COFINS base of an item (X, with its COFINS situation TC): only where the situation taxes it.
CASE WHEN TC.CODIGO_TIPO_TRIBUTACAO = 1 OR (TC.CODIGO_TIPO_TRIBUTACAO = 3 AND TRUNC(X.VALOR_COFINS, 2) > 0)
     THEN FORMATA_VALOR_TRUNC(X.BASE_COFINS, 2) ELSE '0' END

--@ Q_RegistroC170_CONTAS
-- The accounts of an establishment's C170 items (the pre-pass collects them for 0500), each once, read in the
-- establishment's block-0 step: the items of its documents that have their C100 line (every outgoing one; an
-- incoming one with a taxed line or contribution, as block 0 kept it in BLOCO0_DOCUMENTO).
SELECT DISTINCT 'C170' AS REG, /*PRG# 8794*/
       C.COD_CTA,
       '#FIM#' AS delimitador_fim
  FROM (SELECT X.TIPO_DOCUMENTO, X.ID_NOTA_FISCAL, X.COD_CTA FROM {#C170_ITENS}) C
 WHERE C.TIPO_DOCUMENTO = 1
    OR C.ID_NOTA_FISCAL IN (SELECT D.ID_NOTA_FISCAL FROM BLOCO0_DOCUMENTO D
                             WHERE D.ENTRADA = 1 AND D.BLOCO_EFD = 'C100' AND (D.TRIBUTADO = 1 OR D.CONTRIBUICAO > 0))

--@ Q_RegistroC175
-- The items of the establishment's consumer invoices (model 65) of the period, one line per document, CFOP,
-- situations and rates, read in step with C100 (its key columns, in its order).
SELECT 'C175' AS REG, /*PRG# 8794*/
       TRUNC(S.CFOP) AS CFOP,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(S.TOTAL_ITEM, 0)), 2) AS VL_OPR,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(S.VALOR_DESCONTO, 0)), 2) AS VL_DESC,
       LPAD(S.CST_PIS, 2, '0') AS CST_PIS,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(S.BASE_CALCULO_PIS, 0)), 2) AS VL_BC_PIS,
       FORMATA_VALOR_TRUNC(S.ALIQUOTA_PIS, 4) AS ALIQ_PIS,
       ' ' AS QUANT_BC_PIS,
       ' ' AS ALIQ_PIS_QUANT,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(S.VALOR_PIS, 0)), 2) AS VL_PIS,
       LPAD(S.CST_COFINS, 2, '0') AS CST_COFINS,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(S.BASE_CALCULO_COFINS, 0)), 2) AS VL_BC_COFINS,
       FORMATA_VALOR_TRUNC(S.ALIQUOTA_COFINS, 4) AS ALIQ_COFINS,
       ' ' AS QUANT_BC_COFINS,
       ' ' AS ALIQ_COFINS_QUANT,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(S.VALOR_COFINS, 0)), 2) AS VL_COFINS,
       MAX(NULLIF(TRIM(S.COD_CTA_ITEM), '')) AS COD_CTA,
       ' ' AS INFO_COMPL,
       '#FIM#' AS delimitador_fim,
       S.TIPO_DOCUMENTO,
       S.DATA_EMISSAO AS DATA_DOCUMENTO,
       S.ID_NOTA_FISCAL
  FROM V_NOTA_SAIDA_PIS_COFINS S
  LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS T ON T.CODIGO_SITUACAO_PIS_COFINS = S.CST_PIS
  LEFT JOIN PRODUTO P ON P.CODIGO_MATERIAL = S.CODIGO_MATERIAL
 WHERE {#C100_SAIDAS}
   AND TRIM(S.MODELO) = '65'
   AND S.COD_SIT NOT IN ('02', '04', '05')
   AND S.QUANTIDADE > 0
   AND COALESCE(T.CODIGO_TIPO_TRIBUTACAO, 0) <> 3
   AND (P.PRINCIPAL = 1 OR P.CODIGO_PRODUTO IS NULL)
 GROUP BY S.DATA_EMISSAO, S.ID_NOTA_FISCAL, TRUNC(S.CFOP), S.CST_PIS, S.CST_COFINS, S.ALIQUOTA_PIS, S.ALIQUOTA_COFINS
 ORDER BY S.TIPO_DOCUMENTO, S.DATA_EMISSAO, S.ID_NOTA_FISCAL, TRUNC(S.CFOP), S.CST_PIS, S.CST_COFINS, S.ALIQUOTA_PIS,
          S.ALIQUOTA_COFINS

--@ #ITENS_SAT
-- The SAT coupon items of an establishment in the period, with the serial number of the SAT equipment of the
-- point of sale that issued each coupon.
ITENS_SAT AS (
  SELECT S.*, (SELECT P.SAT_NUMERO_SERIE_EQUIPAMENTO
                 FROM NOTA_SAIDA NS
                 JOIN CUPOM C ON C.ID_CUPOM = NS.ID_CUPOM
                 JOIN PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV
                WHERE NS.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL) AS NR_SAT
    FROM V_NOTA_SAIDA_PIS_COFINS S
   WHERE S.CODIGO_EMPRESA = :codigo_empresa
     AND S.BLOCO_EFD = 'C800'
     AND LPAD(S.CST_PIS, 2, '0') IN ('01', '02', '04', '05', '06', '07', '08', '09', '49', '99')
)

--@ Q_RegistroC860
-- One line per SAT equipment and day with a valid coupon; the first and last coupon numbers count the
-- cancelled ones too.
WITH {#ITENS_SAT}
SELECT 'C860' AS REG, /*PRG# 8794*/
       TRIM(I.MODELO) AS COD_MOD,
       I.NR_SAT,
       strftime('%d%m%Y', I.DATA_EMISSAO) AS DT_DOC,
       SUBSTR(MIN(CAST(I.DOCUMENTO AS INTEGER)), 1, 9) AS DOC_INI,
       SUBSTR(MAX(CAST(I.DOCUMENTO AS INTEGER)), 1, 9) AS DOC_FIM,
       '#FIM#' AS delimitador_fim,
       I.DATA_EMISSAO AS data_emissao,
       I.CODIGO_EMPRESA AS codigo_empresa,
       I.NR_SAT AS EQUIPAMENTO_SAT
  FROM ITENS_SAT I
 WHERE I.DATA_EMISSAO >= :data_inicial AND I.DATA_EMISSAO < DATE(:data_final, '+1 day')
 GROUP BY TRIM(I.MODELO), I.NR_SAT, I.DATA_EMISSAO, I.CODIGO_EMPRESA
HAVING MAX(CASE WHEN I.COD_SIT NOT IN ('02', '04', '05') THEN 1 ELSE 0 END) = 1
 ORDER BY I.DATA_EMISSAO, I.NR_SAT

--@ Q_RegistroC870
-- The valid coupon items of one equipment and day, amounts truncated per item and then summed.
WITH {#ITENS_SAT}
SELECT 'C870' AS REG, /*PRG# 8794*/
       I.CODIGO_PRODUTO AS COD_ITEM,
       LPAD(TRUNC(I.CFOP), 4, '0') AS CFOP,
       FORMATA_VALOR(SUM(TRUNC(COALESCE(I.TOTAL_ITEM, 0) + COALESCE(I.VALOR_FRETE, 0), 2)), 2) AS VL_ITEM,
       FORMATA_VALOR(SUM(TRUNC(COALESCE(I.VALOR_DESCONTO, 0), 2)), 2) AS VL_DESC,
       I.CST_PIS,
       FORMATA_VALOR(SUM(CASE WHEN TP.CODIGO_TIPO_TRIBUTACAO = 1
                                   OR (TP.CODIGO_TIPO_TRIBUTACAO = 3 AND TRUNC(I.VALOR_PIS, 2) > 0)
                              THEN TRUNC(COALESCE(I.BASE_CALCULO_PIS, 0), 2) ELSE 0 END), 2) AS VL_BC_PIS,
       FORMATA_VALOR_TRUNC(I.ALIQUOTA_PIS, 4) AS ALIQ_PIS,
       FORMATA_VALOR(SUM(TRUNC(COALESCE(I.VALOR_PIS, 0), 2)), 2) AS VL_PIS,
       I.CST_COFINS,
       FORMATA_VALOR(SUM(CASE WHEN TC.CODIGO_TIPO_TRIBUTACAO = 1
                                   OR (TC.CODIGO_TIPO_TRIBUTACAO = 3 AND TRUNC(I.VALOR_COFINS, 2) > 0)
                              THEN TRUNC(COALESCE(I.BASE_CALCULO_COFINS, 0), 2) ELSE 0 END), 2) AS VL_BC_COFINS,
       FORMATA_VALOR_TRUNC(I.ALIQUOTA_COFINS, 4) AS ALIQ_COFINS,
       FORMATA_VALOR(SUM(TRUNC(COALESCE(I.VALOR_COFINS, 0), 2)), 2) AS VL_COFINS,
       NULLIF(TRIM(I.COD_CTA_ITEM), '') AS COD_CTA,
       '#FIM#' AS delimitador_fim
  FROM ITENS_SAT I
  LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS TP ON TP.CODIGO_SITUACAO_PIS_COFINS = I.CST_PIS
  LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS TC ON TC.CODIGO_SITUACAO_PIS_COFINS = I.CST_COFINS
  LEFT JOIN PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL
 WHERE I.DATA_EMISSAO = :data_emissao
   AND I.NR_SAT = :EQUIPAMENTO_SAT
   AND TRIM(I.MODELO) <> '65'
   AND I.COD_SIT NOT IN ('02', '04', '05')
   AND (P.PRINCIPAL = 1 OR P.CODIGO_PRODUTO IS NULL)
 GROUP BY I.CODIGO_PRODUTO, TRUNC(I.CFOP), I.CST_PIS, I.ALIQUOTA_PIS, I.CST_COFINS, I.ALIQUOTA_COFINS, I.NR_SAT,
          NULLIF(TRIM(I.COD_CTA_ITEM), '')
 ORDER BY I.CODIGO_PRODUTO
