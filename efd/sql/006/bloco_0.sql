-- Layout 006: the pieces that differ from layout 005 in block 0, the composition of the period's revenue (0900)
-- and the technical-note parameters that decide whether D500 carries its document key.

--@ #COD_VER
'006'

--@ #RECEITA_LIQUIDA_DA_CLASSE
-- The apportioned revenue of a class less its returns, when they do not exceed it; otherwise the revenue whole.
SUM(COALESCE(BASE, 0)) - CASE WHEN SUM(COALESCE(DEVOLUCAO, 0)) > SUM(COALESCE(BASE, 0)) THEN 0
                              ELSE SUM(COALESCE(DEVOLUCAO, 0)) END

--@ #CUPOM_DEVOLVIDO
-- Whether an incoming document (row E, with its invoice N) is a returned coupon that 0111 deducts: none, only the
-- returns linked to their sale count.
0 = 1

--@ Q_Registro0900
-- The revenue of the period per block: outgoing items of the company and its own branches (cancelled, denied,
-- unused and devolution documents left out), and the other contributions of the assessment. Every amount is a
-- number with two decimals, 0,00 when there is nothing.
WITH ESCOPO AS (
  SELECT :CODIGO_EMPRESA AS CODIGO_EMPRESA
  UNION
  SELECT F.CODIGO_EMPRESA_FILIAL FROM FILIAL F WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA AND F.COLIGADA = 0
),
ITENS AS (
  SELECT S.BLOCO_EFD, COALESCE(S.TOTAL_ITEM, 0) AS TOTAL, COALESCE(S.VALOR_FRETE, 0) AS FRETE
    FROM V_NOTA_SAIDA_PIS_COFINS S
   WHERE S.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ESCOPO)
     AND S.DATA_EMISSAO >= :DATA_INICIAL AND S.DATA_EMISSAO < DATE(:DATA_FINAL, '+1 day')
     AND S.COD_SIT NOT IN ('02', '04', '05')
     AND COALESCE(S.ORIGEM, '') <> 'DE'
),
-- Block D's revenue: the VL_ITEM of the D205 lines whose CST_COFINS is 01 to 09 (each line's sum truncated as
-- D205 writes it).
D205 AS (
  SELECT TRUNC(SUM(COALESCE(S.TOTAL_ITEM, 0) + COALESCE(S.VALOR_FRETE, 0) - COALESCE(S.VALOR_DESCONTO, 0)), 2) AS VL_ITEM
    FROM V_NOTA_SAIDA_PIS_COFINS S
   WHERE S.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ESCOPO)
     AND S.DATA_EMISSAO >= :DATA_INICIAL AND S.DATA_EMISSAO < DATE(:DATA_FINAL, '+1 day')
     AND S.BLOCO_EFD = 'D200'
     AND S.COD_SIT IN ('00', '01', '06', '07', '08')
     AND S.CST_COFINS IN ('01', '02', '03', '04', '05', '06', '07', '08', '09')
   GROUP BY S.CODIGO_EMPRESA, S.MODELO, S.COD_SIT, S.SERIE, S.CFOP, DATE(S.DATA_SAIDA_ENTRADA), S.CST_COFINS,
            S.ALIQUOTA_COFINS, {#CONTA_DO_ITEM}
),
TOTAIS AS (
  SELECT COALESCE(SUM(CASE WHEN I.BLOCO_EFD = 'A100' THEN I.TOTAL END), 0) AS A,
         COALESCE(SUM(CASE WHEN I.BLOCO_EFD IN ('C100', 'C380', 'C400', 'C600', 'C800')
                           THEN TRUNC(I.TOTAL + I.FRETE, 2) END), 0) AS C,
         (SELECT COALESCE(SUM(D.VL_ITEM), 0) FROM D205 D) AS D,
         (SELECT COALESCE(SUM(COALESCE(O.VALOR_OPERACAO, 0)), 0)
            FROM PC_OUTRAS_CONTRIBUICOES O
           WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS
             AND O.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ESCOPO)
             AND EXISTS (SELECT 1 FROM OPERACAO_PIS_COFINS P
                          WHERE P.ID_OPERACAO_PIS_COFINS = O.ID_OPERACAO_PIS_COFINS)) AS F
    FROM ITENS I
)
SELECT '0900' AS REG,
       FORMATA_VALOR(T.A, 2) AS REC_TOTAL_BLOCO_A,
       '0,00' AS REC_NRB_BLOCO_A,
       FORMATA_VALOR(T.C, 2) AS REC_TOTAL_BLOCO_C,
       '0,00' AS REC_NRB_BLOCO_C,
       FORMATA_VALOR(T.D, 2) AS REC_TOTAL_BLOCO_D,
       '0,00' AS REC_NRB_BLOCO_D,
       FORMATA_VALOR(T.F, 2) AS REC_TOTAL_BLOCO_F,
       '0,00' AS REC_NRB_BLOCO_F,
       '0,00' AS REC_TOTAL_BLOCO_I,
       '0,00' AS REC_NRB_BLOCO_I,
       '0,00' AS REC_TOTAL_BLOCO_1,
       '0,00' AS REC_NRB_BLOCO_1,
       FORMATA_VALOR(T.A + T.C + T.D + T.F, 2) AS REC_TOTAL_PERIODO,
       '0,00' AS REC_TOTAL_NRB_PERIODO,
       '#FIM#' AS delimitador_fim
  FROM TOTAIS T

--@ Qr_Parametro_Nota_Tecnica
-- The latest homologation and production dates of the technical note of one document model, among the
-- parameters of the establishment group of the company.
SELECT MAX(P.DATA_HOMOLOGACAO) AS DATA_HOMOLOGACAO,
       MAX(P.DATA_PRODUCAO) AS DATA_PRODUCAO
  FROM PARAMETRO_NOTA_TECNICA P
  JOIN MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = P.MODELO_DOC
 WHERE M.CODIGO = :CODIGO_MODELO_DOCUMENTO_EFD
   AND P.CODIGO_EMPRESA IN (SELECT G.CODIGO_EMPRESA_GRUPO FROM GRUPO_ESTABELECIMENTO G
                             WHERE G.CODIGO_EMPRESA = :CODIGO_EMPRESA)

--@ #ESTABELECIMENTO_DO_ARQUIVO
-- Which company (E) of the company scope is an establishment of the file: a legal person, the lowest code of
-- the candidates with its stored CNPJ (the establishment of that CNPJ).
E.TIPO_PESSOA = 'J'
AND NOT EXISTS (SELECT 1 FROM EMPRESA E2
                 WHERE E2.CGC = E.CGC AND E2.CODIGO_EMPRESA < E.CODIGO_EMPRESA AND E2.TIPO_PESSOA = 'J'
                   AND (E2.CODIGO_EMPRESA = :CODIGO_EMPRESA OR E2.CODIGO_EMPRESA IN ({#FILIAIS})))
