-- Record queries of block C (goods documents, fiscal printers, utility invoices), per establishment.

--@ Q_RegistroC001
SELECT 'C001' AS REG, /*PRG# 8794*/
       :IND_MOV AS IND_MOV,
       '#FIM#' AS delimitador_fim
  FROM DUAL

--@ Q_RegistroC010
SELECT 'C010' AS REG, /*PRG# 8794*/
       REPLACE(REPLACE(REPLACE(REPLACE(E.CGC, '-', ''), '.', ''), '/', ''), ' ', '') AS CNPJ,
       '2' AS IND_ESCRI,
       '#FIM#' AS delimitador_fim,
       E.CODIGO_EMPRESA
  FROM EMPRESA E
 WHERE (E.CODIGO_EMPRESA = :CODIGO_EMPRESA
    OR E.CODIGO_EMPRESA IN ({#FILIAIS}))
   AND {#ESTABELECIMENTO_DO_ARQUIVO}
 ORDER BY E.CODIGO_EMPRESA

--@ #DESONERACAO_DO_ITEM
-- The ICMS relief of an outgoing item (row S) that makes VL_MERC the items' total: none in this layout.
0

--@ #C100_MODELOS
-- The models C100 writes as they are (any other as 55).
('01', '1B', '04', '55')

--@ #C100_IND_PGTO
-- The payment indicator of a document (row M): "9" (without payment) for any other form or none, the field being
-- obligatory.
CASE M.FORMA_PAGAMENTO WHEN 0 THEN '0' WHEN 1 THEN '1' ELSE '9' END

--@ #C100_IND_FRT
-- The freight indicator of a document (row M).
CASE M.MODALIDADE_FRETE WHEN 0 THEN '1' WHEN 2 THEN '2' ELSE '9' END

--@ #C100_VALOR_MERCADORIAS
-- The goods' value of a document (row M): an incoming one's total, or its products' total when it was entered from
-- an invoice, coupon or return whose items do not make up its total; an outgoing one's items' total when it has a
-- discount or an ICMS relief, its total otherwise.
CASE WHEN M.TIPO_DOCUMENTO = 0 THEN
       CASE WHEN M.ORIGEM IN ('FE', 'ES', 'DS') THEN
              CASE WHEN ROUND(M.TOTAL_ITENS, 2) = ROUND(M.VALOR_TOTAL, 2) THEN M.VALOR_TOTAL
                   ELSE M.TOTAL_PRODUTOS END
            ELSE M.VALOR_TOTAL END
     ELSE CASE WHEN M.DESCONTO + M.DESONERACAO > 0 THEN M.TOTAL_ITENS ELSE M.VALOR_TOTAL END END

--@ #C100_VL_MERC
-- VL_MERC of an active document (row M): its goods' value truncated to two decimals, written with both.
FORMATA_VALOR_TRUNC({#C100_VALOR_MERCADORIAS}, 2)

--@ #C100_ENTRADAS
-- Whether an incoming item (row E) belongs to a document of the establishment and the period of the kind C100
-- writes (C100 leaves out some of them; the statements read in step with it skip theirs).
E.CODIGO_EMPRESA = :CODIGO_EMPRESA
AND E.DATA_SAIDA_ENTRADA >= :DATA_INICIAL AND E.DATA_SAIDA_ENTRADA < DATE(:DATA_FINAL, '+1 day')
AND E.BLOCO_EFD = 'C100'

--@ #C100_SAIDAS
-- Whether an outgoing item (row S) belongs to a document of the establishment and the period of the kind C100
-- writes.
S.CODIGO_EMPRESA = :CODIGO_EMPRESA
AND S.DATA_EMISSAO >= :DATA_INICIAL AND S.DATA_EMISSAO < DATE(:DATA_FINAL, '+1 day')
AND S.BLOCO_EFD = 'C100'

--@ #C100_DOCUMENTO_DE_ENTRADA
-- Whether an incoming document (its rows E of #C100_ENTRADAS, grouped) has its C100 line: one of its lines is taxed,
-- or its PIS and COFINS (each line's rounded) are above zero.
MAX(CASE WHEN E.CODIGO_TIPO_TRIBUTACAO = 1 THEN 1 ELSE 0 END) = 1
OR SUM(ROUND(COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0), 2))
 + SUM(ROUND(COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0) + COALESCE(E.VALOR_COFINS_EX, 0), 2)) > 0

--@ Q_RegistroC100
-- A consumer invoice (model 65, in the layouts that keep its model) has no participant, no substitution or IPI
-- amounts, and its PIS and COFINS only when above zero.
-- One row per document, in date order (received ones first, by entry date; then issued ones, by issue date; the
-- order of the key columns, which C170 follows): its own columns and its items' totals. Whether it is active and
-- the model it is written with are worked out once per document, with its totals: the columns test them many times.
WITH DOCUMENTOS AS (
  SELECT E.TIPO_DOCUMENTO, E.EMITENTE, E.ID_ENTIDADE, E.MODELO, E.COD_SIT,
         SUBSTR(RETIRA_ESPACOS(E.SERIE), 1, 3) AS SERIE, SUBSTR(E.NUMERO_DOCUMENTO, 1, 9) AS NUMERO,
         E.CHAVE_ACESSO, E.DATA_EMISSAO, E.DATA_SAIDA_ENTRADA, E.VALOR_TOTAL, E.FORMA_PAGAMENTO, E.ORIGEM,
         E.TOTAL_PRODUTOS, E.MODALIDADE_FRETE, E.ID_NOTA_FISCAL,
         COALESCE(SUM(E.VALOR_DESCONTO), 0) AS DESCONTO,
         COALESCE(SUM(E.TOTAL_ITEM), 0) AS TOTAL_ITENS,
         COALESCE(SUM(E.VALOR_FRETE), 0) AS FRETE,
         COALESCE(SUM(E.DESPESAS_ACESSORIAS), 0) AS DESPESAS,
         COALESCE(SUM(E.BASE_CALCULO_ICMS), 0) AS BASE_ICMS,
         COALESCE(SUM(E.VALOR_ICMS), 0) AS ICMS,
         COALESCE(SUM(E.BASE_CALCULO_ICMS_ST), 0) AS BASE_ICMS_ST,
         COALESCE(SUM(E.VALOR_ICMS_ST), 0) AS ICMS_ST,
         COALESCE(SUM(E.VLR_IPI_ITEM), 0) AS IPI,
         SUM(ROUND(COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0), 2)) AS PIS,
         SUM(ROUND(COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0) + COALESCE(E.VALOR_COFINS_EX, 0), 2))
           AS COFINS,
         0 AS DESONERACAO,
         E.DATA_SAIDA_ENTRADA AS DATA_DOCUMENTO,
         CASE WHEN E.COD_SIT IN ('02', '04', '05') THEN 0 ELSE 1 END AS ATIVO,
         CASE WHEN TRIM(E.MODELO) IN {#C100_MODELOS} THEN TRIM(E.MODELO) ELSE '55' END AS COD_MOD
    FROM V_NOTA_ENTRADA_PIS_COFINS E
   WHERE {#C100_ENTRADAS}
   -- Each document once (its key is unique), in the order of the company's index of entry dates (of each company in
   -- turn where the establishment stands for several): no item is sorted.
   GROUP BY E.CODIGO_EMPRESA, E.DATA_SAIDA_ENTRADA, E.ID_NOTA_FISCAL
  HAVING {#C100_DOCUMENTO_DE_ENTRADA}
  UNION ALL
  SELECT S.TIPO_DOCUMENTO, S.EMITENTE, S.ID_ENTIDADE, S.MODELO, S.COD_SIT,
         SUBSTR(RETIRA_ESPACOS(S.SERIE), 1, 3), SUBSTR(S.NUMERO_DOCUMENTO, 1, 9),
         S.CHAVE_ACESSO, S.DATA_EMISSAO, S.DATA_SAIDA_ENTRADA, S.VALOR_TOTAL, S.FORMA_PAGAMENTO, S.ORIGEM,
         S.TOTAL_PRODUTOS, S.MODALIDADE_FRETE, S.ID_NOTA_FISCAL,
         COALESCE(SUM(S.VALOR_DESCONTO), 0), COALESCE(SUM(S.TOTAL_ITEM), 0), COALESCE(SUM(S.VALOR_FRETE), 0),
         COALESCE(SUM(S.DESPESAS_ACESSORIAS), 0), COALESCE(SUM(S.BASE_CALCULO_ICMS), 0), COALESCE(SUM(S.VALOR_ICMS), 0),
         COALESCE(SUM(S.BASE_CALCULO_ICMS_ST), 0), COALESCE(SUM(S.VALOR_ICMS_ST), 0), COALESCE(SUM(S.VLR_IPI_ITEM), 0),
         COALESCE(SUM(S.VALOR_PIS), 0), COALESCE(SUM(S.VALOR_COFINS), 0), SUM({#DESONERACAO_DO_ITEM}),
         S.DATA_EMISSAO,
         CASE WHEN S.COD_SIT IN ('02', '04', '05') THEN 0 ELSE 1 END,
         CASE WHEN TRIM(S.MODELO) IN {#C100_MODELOS} THEN TRIM(S.MODELO) ELSE '55' END
    FROM V_NOTA_SAIDA_PIS_COFINS S
   WHERE {#C100_SAIDAS}
   -- The same, in the order of the company's index of issue dates.
   GROUP BY S.CODIGO_EMPRESA, S.DATA_EMISSAO, S.NUMERO_DOCUMENTO, S.DATA_SAIDA_ENTRADA, S.ID_NOTA_FISCAL
)
SELECT 'C100' AS REG, /*PRG# 8794*/
       M.TIPO_DOCUMENTO AS IND_OPER,
       M.EMITENTE AS IND_EMIT,
       CASE WHEN M.ATIVO = 1 AND M.COD_MOD <> '65' THEN CAST(M.ID_ENTIDADE AS TEXT) END AS COD_PART,
       M.COD_MOD,
       M.COD_SIT,
       M.SERIE AS SER,
       M.NUMERO AS NUM_DOC,
       CASE WHEN M.COD_MOD IN ('55', '65') AND (:DATA_INICIAL >= '2012-04-01' OR M.EMITENTE = 0) THEN M.CHAVE_ACESSO END AS CHV_NFE,
       CASE WHEN M.ATIVO = 1 THEN strftime('%d%m%Y', M.DATA_EMISSAO) END AS DT_DOC,
       CASE WHEN M.ATIVO = 1 THEN strftime('%d%m%Y', MAX(M.DATA_SAIDA_ENTRADA, M.DATA_EMISSAO)) END AS DT_E_S,
       CASE WHEN M.ATIVO = 1 THEN FORMATA_VALOR_TRUNC(M.VALOR_TOTAL, 2) END AS VL_DOC,
       CASE WHEN M.ATIVO = 1 THEN {#C100_IND_PGTO} END AS IND_PGTO,
       CASE WHEN M.ATIVO = 1 THEN ROUND(M.DESCONTO, 2) END AS VL_DESC,
       CASE WHEN M.ATIVO = 1 THEN '0' END AS VL_ABAT_NT,
       CASE WHEN M.ATIVO = 1 THEN {#C100_VL_MERC} END AS VL_MERC,
       CASE WHEN M.ATIVO = 1 THEN {#C100_IND_FRT} END AS IND_FRT,
       CASE WHEN M.ATIVO = 1 THEN ROUND(M.FRETE, 2) END AS VL_FRT,
       CASE WHEN M.ATIVO = 1 THEN '0' END AS VL_SEG,
       CASE WHEN M.ATIVO = 1 THEN ROUND(M.DESPESAS, 2) END AS VL_OUT_DA,
       CASE WHEN M.ATIVO = 1 THEN FORMATA_VALOR_TRUNC(M.BASE_ICMS, 2) END AS VL_BC_ICMS,
       CASE WHEN M.ATIVO = 1 THEN FORMATA_VALOR_TRUNC(M.ICMS, 2) END AS VL_ICMS,
       CASE WHEN M.ATIVO = 1 AND M.COD_MOD <> '65' THEN FORMATA_VALOR_TRUNC(M.BASE_ICMS_ST, 2) END AS VL_BC_ICMS_ST,
       CASE WHEN M.ATIVO = 1 AND M.COD_MOD <> '65' THEN FORMATA_VALOR_TRUNC(M.ICMS_ST, 2) END AS VL_ICMS_ST,
       CASE WHEN M.ATIVO = 1 AND M.COD_MOD <> '65' THEN FORMATA_VALOR_TRUNC(M.IPI, 2) END AS VL_IPI,
       CASE WHEN M.ATIVO = 1 AND (M.COD_MOD <> '65' OR M.PIS > 0) THEN FORMATA_VALOR_TRUNC(M.PIS, 2) END AS VL_PIS,
       CASE WHEN M.ATIVO = 1 AND (M.COD_MOD <> '65' OR M.COFINS > 0) THEN FORMATA_VALOR_TRUNC(M.COFINS, 2) END AS VL_COFINS,
       CASE WHEN M.ATIVO = 1 AND M.COD_MOD <> '65' THEN '0' END AS VL_PIS_ST,
       CASE WHEN M.ATIVO = 1 AND M.COD_MOD <> '65' THEN '0' END AS VL_COFINS_ST,
       '#FIM#' AS delimitador_fim,
       M.VALOR_TOTAL,
       M.TOTAL_ITENS,
       M.ID_NOTA_FISCAL,
       M.ID_ENTIDADE,
       M.TIPO_DOCUMENTO,
       M.DATA_DOCUMENTO
  FROM DOCUMENTOS M
 ORDER BY M.TIPO_DOCUMENTO, M.DATA_DOCUMENTO, M.ID_NOTA_FISCAL

--@ Q_RegistroC100_EXISTE
-- Whether the establishment has a C100 line in the period, as Q_RegistroC100 gives them (the same pieces), read up
-- to the first document that has one: an outgoing document of the kind, or an incoming one that C100 keeps.
SELECT 'C100' AS REG, /*PRG# 8794*/
       '#FIM#' AS delimitador_fim
  FROM DUAL
 WHERE EXISTS (SELECT 1 FROM V_NOTA_SAIDA_PIS_COFINS S WHERE {#C100_SAIDAS})
    OR EXISTS (SELECT 1
                 FROM V_NOTA_ENTRADA_PIS_COFINS E
                WHERE {#C100_ENTRADAS}
                GROUP BY E.CODIGO_EMPRESA, E.DATA_SAIDA_ENTRADA, E.ID_NOTA_FISCAL
               HAVING {#C100_DOCUMENTO_DE_ENTRADA})

--@ Q_RegistroC110
-- One line per C100 document of the establishment in the period that has complementary information, read in step
-- with C100 (its key columns, in its order); none for a cancelled, denied or unused document, left out with two
-- tests: a list of three values would be built anew as a table on every run. The tests are the document's, made
-- before its items are read: only the documents with information read theirs. Each document is grouped as C100
-- groups it, in the order of its company's date index.
SELECT 'C110' AS REG, /*PRG# 8794*/
       SUBSTR('000000' || D.ID_NOTA_FISCAL, -6) AS COD_INF,
       ' ' AS TXT_COMPL,
       '#FIM#' AS delimitador_fim,
       D.TIPO_DOCUMENTO,
       D.DATA_DOCUMENTO,
       D.ID_NOTA_FISCAL
  FROM (SELECT E.TIPO_DOCUMENTO, E.DATA_SAIDA_ENTRADA AS DATA_DOCUMENTO, E.ID_NOTA_FISCAL
          FROM V_NOTA_ENTRADA_PIS_COFINS E
         WHERE {#C100_ENTRADAS}
           AND E.COD_SIT NOT IN ('02', '04') AND E.COD_SIT <> '05'
           AND TRIM(TIRA_ACENTO(E.INF_COMPLEMENTARES), {#BRANCOS_DO_ARQUIVO}) <> ''
         GROUP BY E.CODIGO_EMPRESA, E.DATA_SAIDA_ENTRADA, E.ID_NOTA_FISCAL
        UNION ALL
        SELECT S.TIPO_DOCUMENTO, S.DATA_EMISSAO, S.ID_NOTA_FISCAL
          FROM V_NOTA_SAIDA_PIS_COFINS S
         WHERE {#C100_SAIDAS}
           AND S.COD_SIT NOT IN ('02', '04') AND S.COD_SIT <> '05'
           AND TRIM(TIRA_ACENTO(S.INF_COMPLEMENTARES), {#BRANCOS_DO_ARQUIVO}) <> ''
         GROUP BY S.CODIGO_EMPRESA, S.DATA_EMISSAO, S.NUMERO_DOCUMENTO, S.DATA_SAIDA_ENTRADA, S.ID_NOTA_FISCAL) D
 ORDER BY D.TIPO_DOCUMENTO, D.DATA_DOCUMENTO, D.ID_NOTA_FISCAL

--@ #NUM_DOC_IMP
-- The import document number of an item (row E).
E.NUMERO_DI

--@ Q_RegistroC120
-- The import documents of the establishment's incoming C100 documents of the period, read in step with C100 (its
-- key columns, in its order), each document's by type and number: C100 takes the first of its own.
SELECT 'C120' AS REG, /*PRG# 8794*/
       COALESCE(E.TIPO_DI, 0) AS COD_DOC_IMP,
       {#NUM_DOC_IMP} AS NUM_DOC_IMP,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(E.VALOR_PIS, 0)), 2) AS VL_PIS_IMP,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(E.VALOR_COFINS, 0)), 2) AS VL_COFINS_IMP,
       SUM(E.NUMERO_ACDRAW) AS NUM_ACDRAW,
       '#FIM#' AS delimitador_fim,
       E.TIPO_DOCUMENTO,
       E.DATA_SAIDA_ENTRADA AS DATA_DOCUMENTO,
       E.ID_NOTA_FISCAL
  FROM V_NOTA_ENTRADA_PIS_COFINS E
 WHERE {#C100_ENTRADAS}
   AND E.COD_SIT NOT IN ('02', '04') AND E.COD_SIT <> '05'
   AND E.IMPORTACAO = 1
   AND E.TIPO_DOCUMENTO = 0
 GROUP BY E.DATA_SAIDA_ENTRADA, E.ID_NOTA_FISCAL, E.TIPO_DI, E.NUMERO_DI
 ORDER BY E.TIPO_DOCUMENTO, E.DATA_SAIDA_ENTRADA, E.ID_NOTA_FISCAL, E.TIPO_DI, E.NUMERO_DI

--@ #ITEM_DO_C170
-- Whether a document item (its columns) has its C170 line: every item in this layout.
1 = 1

--@ #C170_ALIQ_ST
-- The substitution rate of an item (X, with its ITEM_NOTA row I): the ICMS rate in this layout.
X.ALIQUOTA_ICMS

--@ #C170_VL_BC_PIS
-- The PIS base of an item (X, with its PIS situation TP).
FORMATA_VALOR_TRUNC(X.BASE_PIS, 2)

--@ #C170_VL_BC_COFINS
-- The COFINS base of an item (X, with its COFINS situation TC).
FORMATA_VALOR_TRUNC(X.BASE_COFINS, 2)

--@ #C500_CHAVE
-- The document key of C500 (from layout 006).

--@ #C170_QTD
-- The quantity of a C170 item (X).
FORMATA_VALOR_TRUNC(TRUNC(X.QUANTIDADE, 3), 5)

--@ #C170_ITEM_SAIDA
-- Whether an item of an outgoing document (S) has its C170 line: one with a quantity.
S.QUANTIDADE > 0

--@ #C170_ITEM_ENTRADA
-- Whether an item of an incoming document (E) has its C170 line: one with a quantity.
E.QUANTIDADE > 0

--@ #C170_ITENS
-- The items of the establishment's C100 documents of the period (X, with its ITEM_NOTA row I, its situations TP
-- and TC, its material M and product P), for C170. The two parts give each column the same type affinity (a unary
-- plus drops a column's), so that a statement over them that orders by result columns reads them as one merge of
-- the two date indexes, without sorting.
(SELECT E.TIPO_DOCUMENTO, E.DATA_SAIDA_ENTRADA AS DATA_DOCUMENTO, E.ID_NOTA_FISCAL,
               E.ID_ITEM_NOTA, E.CODIGO_MATERIAL, E.CODIGO_PRODUTO, E.QUANTIDADE, E.UNIDADE_MEDIDA,
               +E.TOTAL_ITEM AS VALOR_ITEM, E.VALOR_DESCONTO,
               E.CST_ICMS, E.CFOP, E.BASE_CALCULO_ICMS, E.ALIQUOTA_ICMS, E.VALOR_ICMS, E.BASE_CALCULO_ICMS_ST,
               E.VALOR_ICMS_ST, E.CST_IPI, E.BASE_CALCULO_IPI, E.ALIQUOTA_IPI, E.VLR_IPI_ITEM,
               E.CST_PIS,
               COALESCE(E.BASE_PIS_MI, 0) + COALESCE(E.BASE_PIS_NT, 0) + COALESCE(E.BASE_PIS_EX, 0) AS BASE_PIS,
               E.ALIQUOTA_PIS,
               FORMATA_VALOR(COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0), 2)
                 AS VL_PIS,
               E.CST_COFINS,
               COALESCE(E.BASE_COFINS_MI, 0) + COALESCE(E.BASE_COFINS_NT, 0) + COALESCE(E.BASE_COFINS_EX, 0)
                 AS BASE_COFINS,
               E.ALIQUOTA_COFINS,
               FORMATA_VALOR(COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0)
                             + COALESCE(E.VALOR_COFINS_EX, 0), 2) AS VL_COFINS,
               COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0) AS VALOR_PIS,
               COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0) + COALESCE(E.VALOR_COFINS_EX, 0)
                 AS VALOR_COFINS,
               {#CONTA_DO_ITEM} AS COD_CTA
          FROM V_NOTA_ENTRADA_PIS_COFINS E
         WHERE {#C100_ENTRADAS}
           AND {#ITEM_DO_C170}
           AND E.COD_SIT NOT IN ('02', '04') AND E.COD_SIT <> '05'
           AND {#C170_ITEM_ENTRADA}
        UNION ALL
        SELECT S.TIPO_DOCUMENTO, S.DATA_EMISSAO, S.ID_NOTA_FISCAL,
               S.ID_ITEM_NOTA, S.CODIGO_MATERIAL, S.CODIGO_PRODUTO, S.QUANTIDADE, S.UNIDADE_MEDIDA,
               COALESCE(S.TOTAL_ITEM, 0) + COALESCE(S.VALOR_FRETE, 0), S.VALOR_DESCONTO,
               S.CST_ICMS, S.CFOP, S.BASE_CALCULO_ICMS, S.ALIQUOTA_ICMS, S.VALOR_ICMS, S.BASE_CALCULO_ICMS_ST,
               S.VALOR_ICMS_ST, S.CST_IPI, S.BASE_CALCULO_IPI, S.ALIQUOTA_IPI, S.VLR_IPI_ITEM,
               S.CST_PIS, +S.BASE_CALCULO_PIS, S.ALIQUOTA_PIS,
               FORMATA_VALOR_TRUNC(S.VALOR_PIS, 2),
               S.CST_COFINS, +S.BASE_CALCULO_COFINS, S.ALIQUOTA_COFINS,
               FORMATA_VALOR_TRUNC(S.VALOR_COFINS, 2),
               +S.VALOR_PIS, +S.VALOR_COFINS, {#CONTA_DO_ITEM}
          FROM V_NOTA_SAIDA_PIS_COFINS S
         WHERE {#C100_SAIDAS}
           AND {#ITEM_DO_C170}
           AND S.COD_SIT NOT IN ('02', '04') AND S.COD_SIT <> '05'
           AND {#C170_ITEM_SAIDA}) X
  LEFT JOIN ITEM_NOTA I ON I.ID_ITEM_NOTA = X.ID_ITEM_NOTA
  LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS TP ON TP.CODIGO_SITUACAO_PIS_COFINS = X.CST_PIS
  LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS TC ON TC.CODIGO_SITUACAO_PIS_COFINS = X.CST_COFINS
  LEFT JOIN MATERIAL M ON M.CODIGO_MATERIAL = X.CODIGO_MATERIAL
  LEFT JOIN PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL
 WHERE P.PRINCIPAL = 1 OR P.CODIGO_PRODUTO IS NULL

--@ #C170_EM_PASSO
-- The end column, the key columns and the rows of a statement over the C170 items, in C100's order (each
-- document's items in their own order, an item of two main products by product).
'#FIM#' AS delimitador_fim,
       X.TIPO_DOCUMENTO,
       X.DATA_DOCUMENTO,
       X.ID_NOTA_FISCAL,
       X.ID_ITEM_NOTA,
       P.ROWID AS ORDEM_PRODUTO
  FROM {#C170_ITENS}
 ORDER BY X.TIPO_DOCUMENTO, X.DATA_DOCUMENTO, X.ID_NOTA_FISCAL, X.ID_ITEM_NOTA, ORDEM_PRODUTO

--@ Q_RegistroC170
-- The items of the establishment's C100 documents of the period, read once in step with C100: in the order of
-- its lines (the key columns it carries: incoming documents by entry date, then outgoing ones by issue date), each
-- document's items in their own order (ID_ITEM_NOTA). The writer numbers them per document (NUM_ITEM).
SELECT 'C170' AS REG, /*PRG# 8794*/
       NULL AS NUM_ITEM,
       X.CODIGO_PRODUTO AS COD_ITEM,
       TEXTO_EFD(COALESCE(P.DESCRICAO, M.NOME)) AS DESCR_COMPL,
       {#C170_QTD} AS QTD,
       TRIM(X.UNIDADE_MEDIDA) AS UNID,
       FORMATA_VALOR_TRUNC(X.VALOR_ITEM, 2) AS VL_ITEM,
       FORMATA_VALOR_TRUNC(X.VALOR_DESCONTO, 2) AS VL_DESC,
       1 AS IND_MOV,
       LPAD(X.CST_ICMS, 3, '0') AS CST_ICMS,
       LPAD(TRUNC(X.CFOP), 4, '0') AS CFOP,
       -- The nature only when the nature table has it: 0400 describes every nature the file names.
       CASE WHEN EXISTS (SELECT 1 FROM NATUREZA_OPERACAO N WHERE N.CODIGO_NATUREZA_OPERACAO = TRUNC(X.CFOP))
            THEN LPAD(TRUNC(X.CFOP), 4, '0') END AS COD_NAT,
       FORMATA_VALOR_TRUNC(X.BASE_CALCULO_ICMS, 2) AS VL_BC_ICMS,
       FORMATA_VALOR_TRUNC(X.ALIQUOTA_ICMS, 2) AS ALIQ_ICMS,
       FORMATA_VALOR_TRUNC(X.VALOR_ICMS, 2) AS VL_ICMS,
       FORMATA_VALOR_TRUNC(X.BASE_CALCULO_ICMS_ST, 2) AS VL_BC_ICMS_ST,
       {#C170_ALIQ_ST} AS ALIQ_ST,
       FORMATA_VALOR_TRUNC(X.VALOR_ICMS_ST, 2) AS VL_ICMS_ST,
       0 AS IND_APUR,
       LPAD(X.CST_IPI, 2, '0') AS CST_IPI,
       ' ' AS COD_ENQ,
       FORMATA_VALOR_TRUNC(X.BASE_CALCULO_IPI, 2) AS VL_BC_IPI,
       FORMATA_VALOR_TRUNC(X.ALIQUOTA_IPI, 2) AS ALIQ_IPI,
       FORMATA_VALOR_TRUNC(X.VLR_IPI_ITEM, 2) AS VL_IPI,
       X.CST_PIS,
       {#C170_VL_BC_PIS} AS VL_BC_PIS,
       FORMATA_VALOR_TRUNC(X.ALIQUOTA_PIS, 4) AS ALIQ_PIS,
       ' ' AS QUANT_BC_PIS,
       ' ' AS ALIQ_PIS_QUANT,
       X.VL_PIS,
       X.CST_COFINS,
       {#C170_VL_BC_COFINS} AS VL_BC_COFINS,
       FORMATA_VALOR_TRUNC(X.ALIQUOTA_COFINS, 4) AS ALIQ_COFINS,
       ' ' AS QUANT_BC_COFINS,
       ' ' AS ALIQ_COFINS_QUANT,
       X.VL_COFINS,
       X.COD_CTA,
       {#C170_EM_PASSO}

--@ #CUPOM_DO_C400
-- Whether a coupon (outgoing row S) shows its fiscal printer in C400: every coupon in this layout.
1 = 1

--@ Q_RegistroC400
SELECT 'C400' AS REG, /*PRG# 8794*/
       COALESCE(MD.CODIGO, '2D') AS COD_MOD,
       SUBSTR(P.MODELO, 1, 20) AS ECF_MOD,
       SUBSTR(P.NUMERO_SERIE, 1, 20) AS ECF_FAB,
       SUBSTR(P.CODIGO_PDV, 1, 3) AS ECF_CX,
       '#FIM#' AS delimitador_fim,
       P.SEQUENCIAL_PDV
  FROM PDV P
  LEFT JOIN MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = P.ID_MODELO_DOCUMENTO_EFD
 WHERE EXISTS (SELECT 1
                 FROM REDUCAO_Z Z
                WHERE Z.SEQUENCIAL_PDV = P.SEQUENCIAL_PDV
                  AND Z.CODIGO_EMPRESA = :CODIGO_EMPRESA
                  AND Z.DATA >= :DATA_INICIAL AND Z.DATA < DATE(:DATA_FINAL, '+1 day')
                  AND EXISTS (SELECT 1 FROM V_NOTA_SAIDA_PIS_COFINS S
                               WHERE S.BLOCO_EFD = 'C400'
                                 AND {#CUPOM_DO_C400}
                                 AND S.SERIE = P.SERIE_NOTA
                                 AND S.DATA_EMISSAO >= DATE(Z.DATA)
                                 AND S.DATA_EMISSAO < DATE(Z.DATA, '+1 day')))

--@ Q_RegistroC405
SELECT 'C405' AS REG, /*PRG# 8794*/
       strftime('%d%m%Y', Z.DATA) AS DT_DOC,
       SUBSTR(Z.CONTADOR_REINICIO, 1, 3) AS CRO,
       SUBSTR(Z.CONTADOR_REDUCAO_Z, 1, 6) AS CRZ,
       SUBSTR(Z.NUMERO_COO, 1, 6) AS NUM_COO_FIN,
       FORMATA_VALOR_TRUNC(Z.VALOR_GRANDE_TOTAL, 2) AS GT_FIN,
       FORMATA_VALOR_TRUNC(Z.VALOR_VENDA_BRUTA, 2) AS VL_BRT,
       '#FIM#' AS delimitador_fim,
       Z.ID_REDUCAO_Z
  FROM REDUCAO_Z Z
 WHERE Z.SEQUENCIAL_PDV = :SEQUENCIAL_PDV
   AND Z.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND Z.DATA >= :DATA_INICIAL AND Z.DATA < DATE(:DATA_FINAL, '+1 day')

--@ #VALOR_DO_CUPOM_PIS
-- The value of a coupon item (row S) in C481.
COALESCE(S.TOTAL_ITEM, 0) + COALESCE(S.DESPESAS_ACESSORIAS, 0) + COALESCE(S.VALOR_FRETE, 0) + COALESCE(S.VALOR_SEGURO, 0)

--@ #VALOR_DO_CUPOM_COFINS
-- The value of a coupon item (row S) in C485.
COALESCE(S.TOTAL_ITEM, 0)

--@ Q_RegistroC481
-- A cancelled coupon is no sale: it brings neither revenue nor contribution (C481 and C485 alike).
SELECT 'C481' AS REG, /*PRG# 8794*/
       S.CST_PIS,
       FORMATA_VALOR_TRUNC(SUM({#VALOR_DO_CUPOM_PIS}), 2) AS VL_ITEM,
       FORMATA_VALOR_TRUNC(SUM(S.BASE_CALCULO_PIS), 2) AS VL_BC_PIS,
       FORMATA_VALOR_TRUNC(S.ALIQUOTA_PIS, 4) AS ALIQ_PIS,
       ' ' AS QUANT_BC_PIS,
       ' ' AS ALIQ_PIS_QUANT,
       FORMATA_VALOR_TRUNC(SUM(S.VALOR_PIS), 2) AS VL_PIS,
       S.CODIGO_PRODUTO AS COD_ITEM,
       ' ' AS COD_CTA,
       '#FIM#' AS delimitador_fim
  FROM REDUCAO_Z Z
  JOIN PDV P ON P.SEQUENCIAL_PDV = Z.SEQUENCIAL_PDV
  JOIN V_NOTA_SAIDA_PIS_COFINS S ON S.BLOCO_EFD = 'C400' AND S.SERIE = P.SERIE_NOTA
                                AND S.DATA_EMISSAO >= DATE(Z.DATA) AND S.DATA_EMISSAO < DATE(Z.DATA, '+1 day')
                                AND S.COD_SIT NOT IN ('02', '04', '05')
 WHERE Z.ID_REDUCAO_Z = :ID_REDUCAO_Z
 GROUP BY S.CST_PIS, S.ALIQUOTA_PIS, S.CODIGO_PRODUTO
 ORDER BY S.CST_PIS, S.ALIQUOTA_PIS, S.CODIGO_PRODUTO

--@ Q_RegistroC485
SELECT 'C485' AS REG, /*PRG# 8794*/
       S.CST_COFINS,
       FORMATA_VALOR_TRUNC(SUM({#VALOR_DO_CUPOM_COFINS}), 2) AS VL_ITEM,
       FORMATA_VALOR_TRUNC(SUM(S.BASE_CALCULO_COFINS), 2) AS VL_BC_COFINS,
       FORMATA_VALOR_TRUNC(S.ALIQUOTA_COFINS, 4) AS ALIQ_COFINS,
       ' ' AS QUANT_BC_COFINS,
       ' ' AS ALIQ_COFINS_QUANT,
       FORMATA_VALOR_TRUNC(SUM(S.VALOR_COFINS), 2) AS VL_COFINS,
       S.CODIGO_PRODUTO AS COD_ITEM,
       ' ' AS COD_CTA,
       '#FIM#' AS delimitador_fim
  FROM REDUCAO_Z Z
  JOIN PDV P ON P.SEQUENCIAL_PDV = Z.SEQUENCIAL_PDV
  JOIN V_NOTA_SAIDA_PIS_COFINS S ON S.BLOCO_EFD = 'C400' AND S.SERIE = P.SERIE_NOTA
                                AND S.DATA_EMISSAO >= DATE(Z.DATA) AND S.DATA_EMISSAO < DATE(Z.DATA, '+1 day')
                                AND S.COD_SIT NOT IN ('02', '04', '05')
 WHERE Z.ID_REDUCAO_Z = :ID_REDUCAO_Z
 GROUP BY S.CST_COFINS, S.ALIQUOTA_COFINS, S.CODIGO_PRODUTO
 ORDER BY S.CST_COFINS, S.ALIQUOTA_COFINS, S.CODIGO_PRODUTO

--@ Q_RegistroC500
SELECT 'C500' AS REG, /*PRG# 8794*/
       E.ID_ENTIDADE AS COD_PART,
       E.MODELO AS COD_MOD,
       E.COD_SIT,
       SUBSTR(RETIRA_ESPACOS(E.SERIE), 1, 3) AS SER,
       ' ' AS SUB,
       SUBSTR(E.NUMERO_DOCUMENTO, 1, 9) AS NUM_DOC,
       strftime('%d%m%Y', E.DATA_EMISSAO) AS DT_DOC,
       strftime('%d%m%Y', E.DATA_SAIDA_ENTRADA) AS DT_ENT,
       FORMATA_VALOR_TRUNC(E.VALOR_TOTAL, 2) AS VL_DOC,
       FORMATA_VALOR_TRUNC(CASE WHEN E.COD_SIT = '02' THEN 0 ELSE SUM(COALESCE(E.VALOR_ICMS, 0)) END, 2) AS VL_ICMS,
       CASE WHEN TRIM(TIRA_ACENTO(E.INF_COMPLEMENTARES), {#BRANCOS_DO_ARQUIVO}) <> ''
            THEN SUBSTR('000000' || E.ID_NOTA_FISCAL, -6) END AS COD_INF,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0)), 2)
         AS VL_PIS,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0)
                               + COALESCE(E.VALOR_COFINS_EX, 0)), 2) AS VL_COFINS,
       {#C500_CHAVE}
       '#FIM#' AS delimitador_fim,
       E.ID_NOTA_FISCAL
  FROM V_NOTA_ENTRADA_PIS_COFINS E
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND E.DATA_SAIDA_ENTRADA >= :DATA_INICIAL AND E.DATA_SAIDA_ENTRADA < DATE(:DATA_FINAL, '+1 day')
   AND E.BLOCO_EFD = 'C500'
 GROUP BY E.ID_ENTIDADE, E.MODELO, E.COD_SIT, E.SERIE, E.NUMERO_DOCUMENTO, E.DATA_EMISSAO, E.DATA_SAIDA_ENTRADA,
          E.VALOR_TOTAL, E.INF_COMPLEMENTARES, E.ID_NOTA_FISCAL
HAVING MAX(CASE WHEN E.CODIGO_TIPO_TRIBUTACAO = 1 THEN 1 ELSE 0 END) = 1
    OR SUM(COALESCE(E.VALOR_PIS, 0)) + SUM(COALESCE(E.VALOR_COFINS, 0)) > 0

--@ Q_RegistroC501
SELECT 'C501' AS REG, /*PRG# 8794*/
       E.CST_PIS,
       FORMATA_VALOR_TRUNC(COALESCE(SUM(COALESCE(E.BASE_PIS_MI, 0) + COALESCE(E.BASE_PIS_NT, 0)
                                        + COALESCE(E.BASE_PIS_EX, 0)), 0), 2) AS VL_ITEM,
       LPAD(E.CODIGO_BASE_CREDITO, 2, '0') AS NAT_BC_CRED,
       FORMATA_VALOR_TRUNC(COALESCE(SUM(COALESCE(E.BASE_PIS_MI, 0) + COALESCE(E.BASE_PIS_NT, 0)
                                        + COALESCE(E.BASE_PIS_EX, 0)), 0), 2) AS VL_BC_PIS,
       FORMATA_VALOR_TRUNC(E.ALIQUOTA_PIS, 4) AS ALIQ_PIS,
       FORMATA_VALOR_TRUNC(SUM(COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0)), 2)
         AS VL_PIS,
       {#CONTA_DO_ITEM} AS COD_CTA,
       '#FIM#' AS delimitador_fim
  FROM V_NOTA_ENTRADA_PIS_COFINS E
 WHERE E.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND E.CST_PIS IN ('50', '51', '52', '53', '54', '55', '56')
 GROUP BY E.CST_PIS, E.CODIGO_BASE_CREDITO, E.ALIQUOTA_PIS, {#CONTA_DO_ITEM}

--@ Q_RegistroC505
SELECT 'C505' AS REG, /*PRG# 8794*/
       E.CST_COFINS,
       FORMATA_VALOR_TRUNC(COALESCE(SUM(COALESCE(E.BASE_COFINS_MI, 0) + COALESCE(E.BASE_COFINS_NT, 0)
                                        + COALESCE(E.BASE_COFINS_EX, 0)), 0), 2) AS VL_ITEM,
       LPAD(E.CODIGO_BASE_CREDITO, 2, '0') AS NAT_BC_CRED,
       FORMATA_VALOR_TRUNC(COALESCE(SUM(COALESCE(E.BASE_COFINS_MI, 0) + COALESCE(E.BASE_COFINS_NT, 0)
                                        + COALESCE(E.BASE_COFINS_EX, 0)), 0), 2) AS VL_BC_COFINS,
       FORMATA_VALOR_TRUNC(E.ALIQUOTA_COFINS, 4) AS ALIQ_COFINS,
       FORMATA_VALOR(SUM(COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0)
                         + COALESCE(E.VALOR_COFINS_EX, 0)), 2) AS VL_COFINS,
       {#CONTA_DO_ITEM} AS COD_CTA,
       '#FIM#' AS delimitador_fim
  FROM V_NOTA_ENTRADA_PIS_COFINS E
 WHERE E.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND E.CST_COFINS IN ('50', '51', '52', '53', '54', '55', '56')
 GROUP BY E.CST_COFINS, E.CODIGO_BASE_CREDITO, E.ALIQUOTA_COFINS, {#CONTA_DO_ITEM}
