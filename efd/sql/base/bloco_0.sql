-- Record queries of block 0. Each section is one query: the record code, its fields in the order of the
-- published layout, the end column "#FIM#", then the key columns that the child queries take as parameters.
-- Company scope: the company and the branches of piece #FILIAIS.

--@ #CONTA_DO_ITEM
-- The account of a document item (its column COD_CTA_ITEM of the document views): none in this layout.
' '

--@ #CUPOM_SAT
-- Whether the outgoing document row S is a valid SAT coupon whose items the file lists: none in this layout.
0 = 1

--@ #INFORMACAO_DE_CUPOM_SAT
-- Whether the complementary information of an outgoing document row S that is a SAT coupon is listed in 0450:
-- not in this layout.
0 = 1

--@ #DESCRICAO_DO_ITEM
-- The description of an item in 0200 (item rows IT, with its product P and material M).
COALESCE(P.DESCRICAO, M.NOME, IT.DESCRICAO)

--@ #UNIDADE_DO_ITEM
-- The unit of an item in 0200 (item rows IT, with its product P and material M).
COALESCE(P.CODIGO_UNIDADE_MEDIDA, M.CODIGO_UNIDADE_MEDIDA, IT.UNIDADE)

--@ #GENERO_DO_ITEM
-- The genre of an item in 0200 (its material M): none in this layout (the NCM's first two digits).
NULL

--@ #BRANCOS_DO_ARQUIVO
-- The characters the line writer turns into blanks (control characters, the no-break blank, the typographic blanks)
-- and the blank itself: a text made only of them is empty in the file (trimmed of them, it is '').
CHAR(32, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
     31, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148,
     149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 8194, 8195, 8201, 8202, 8239, 12288)

--@ #FILIAIS
-- The branches that join the company in the file: its own branches (FILIAL with COLIGADA = 0).
SELECT F.CODIGO_EMPRESA_FILIAL FROM FILIAL F WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA AND F.COLIGADA = 0

--@ #COD_VER
'002'

--@ Q_Registro0000
-- After the end column: the incidence and adjustment codes, and the revenue codes of the PIS and COFINS payment
-- slips (0 when the assessment names none).
SELECT '0000' AS REG, /*PRG# 8794*/
       {#COD_VER} AS COD_VER,
       A.TIPO_ESCRITURACAO AS TIPO_ESCRIT,
       ' ' AS IND_SIT_ESP,
       A.NUMERO_RECIBO_ANTERIOR AS NUM_REC_ANTERIOR,
       strftime('%d%m%Y', A.DATA_INICIAL) AS DT_INI,
       strftime('%d%m%Y', A.DATA_FINAL) AS DT_FIN,
       E.RAZAO_SOCIAL AS NOME,
       REPLACE(REPLACE(REPLACE(E.CGC, '.', ''), '-', ''), '/', '') AS CNPJ,
       E.UF,
       LPAD(CI.CODIGO_MUNICIPIO_IBGE, 7, '0') AS COD_MUN,
       ' ' AS SUFRAMA,
       LPAD(A.NATUREZA_PESSOA_JURIDICA, 2, '0') AS IND_NAT_PJ,
       A.ATIVIDADE_PREPONDERANTE AS IND_ATIV,
       '#FIM#' AS delimitador_fim,
       A.CODIGO_INCIDENCIA_TRIBUTARIA AS codigo_incidencia_tributaria,
       E.CODIGO_AJUSTE_PIS_COFINS AS codigo_ajuste,
       COALESCE(RP.CODIGO_RECEITA, '0') AS codigo_receita_pis,
       COALESCE(RC.CODIGO_RECEITA, '0') AS codigo_receita_cofins
  FROM APURACAO_PIS_COFINS A
  JOIN EMPRESA E ON E.CODIGO_EMPRESA = A.CODIGO_EMPRESA
  JOIN CEP C ON C.CEP = E.CEP
  JOIN CIDADE CI ON CI.ID_CIDADE = C.CODIGO_CIDADE
  LEFT JOIN CODIGO_RECEITA_PIS_COFINS RP ON RP.ID_CODIGO_RECEITA_PIS_COFINS = A.ID_CODIGO_RECEITA_PIS
  LEFT JOIN CODIGO_RECEITA_PIS_COFINS RC ON RC.ID_CODIGO_RECEITA_PIS_COFINS = A.ID_CODIGO_RECEITA_COFINS
 WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS

--@ Q_Registro0001
SELECT '0001' AS REG, /*PRG# 8794*/
       :IND_MOV AS IND_MOV,
       '#FIM#' AS delimitador_fim
  FROM DUAL

--@ #CNPJ_ESCRITORIO
-- The CNPJ of the accountant's office (entity O).
REPLACE(REPLACE(REPLACE(REPLACE(O.CPF_CNPJ, '-', ''), '.', ''), '/', ''), ' ', '')

--@ Q_Registro0100
SELECT '0100' AS REG, /*PRG# 8794*/
       RETIRA_ESPACOS(A.NOME_CONTADOR) AS NOME,
       LPAD(REPLACE(REPLACE(REPLACE(REPLACE(A.CPF_CONTADOR, '-', ''), '.', ''), '/', ''), ' ', ''), 11, '0') AS CPF,
       SUBSTR(REPLACE(REPLACE(REPLACE(REPLACE(A.CRC_CONTADOR, '-', ''), '.', ''), '/', ''), ' ', ''), 1, 15) AS CRC,
       {#CNPJ_ESCRITORIO} AS CNPJ,
       RETIRA_ESPACOS(REPLACE(REPLACE(O.CEP, '.', ''), '-', '')) AS CEP,
       RETIRA_ESPACOS(O.ENDERECO) AS ENDERECO,
       RETIRA_ESPACOS(O.NUMERO) AS NUM,
       RETIRA_ESPACOS(O.COMPLEMENTO_ENDERECO) AS COMPL,
       RETIRA_ESPACOS(O.BAIRRO) AS BAIRRO,
       REPLACE(REPLACE(REPLACE(REPLACE(O.FONE, '-', ''), '(', ''), ')', ''), ' ', '') AS FONE,
       REPLACE(REPLACE(REPLACE(REPLACE(O.FAX, '-', ''), '(', ''), ')', ''), ' ', '') AS FAX,
       RETIRA_ESPACOS((SELECT MAX(X.E_MAIL)
                         FROM ENTIDADE X
                        WHERE TO_NUMBER(SO_NUMERO(X.CPF_CNPJ)) = A.CPF_CONTADOR)) AS EMAIL,
       LPAD(CI.CODIGO_MUNICIPIO_IBGE, 7, '0') AS COD_MUN,
       '#FIM#' AS delimitador_fim
  FROM APURACAO_PIS_COFINS A
  LEFT JOIN ENTIDADE O ON O.ID_ENTIDADE = A.ID_ENTIDADE_ESCRITORIO
  LEFT JOIN CEP C ON C.CEP = O.CEP
  LEFT JOIN CIDADE CI ON CI.ID_CIDADE = C.CODIGO_CIDADE
 WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS

--@ #CAMPOS_0110
-- The fields of 0110 after COD_TIPO_CONT (each followed by a comma): none in this layout.


--@ Q_Registro0110
SELECT '0110' AS REG, /*PRG# 8794*/
       A.CODIGO_INCIDENCIA_TRIBUTARIA AS COD_INC_TRIB,
       A.METODO_APROPRIACAO_CREDITOS AS IND_APRO_CRED,
       A.TIPO_CONTRIBUICAO AS COD_TIPO_CONT,
       {#CAMPOS_0110}
       '#FIM#' AS delimitador_fim
  FROM APURACAO_PIS_COFINS A
 WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS

--@ #RECEITA_LIQUIDA_DA_CLASSE
-- The apportioned revenue of a class less its returns.
SUM(COALESCE(BASE, 0)) - SUM(COALESCE(DEVOLUCAO, 0))

--@ #CUPOM_DEVOLVIDO
-- Whether an incoming document (row E, with its invoice N) is a returned coupon that 0111 deducts: none in this
-- layout.
0 = 1

--@ Q_Registro0111
WITH ESCOPO AS (
  SELECT :CODIGO_EMPRESA AS CODIGO_EMPRESA
  UNION
  {#FILIAIS}
),
-- The revenue of each class, summed in one reading of the month's outgoing items.
RECEITAS AS (
  SELECT SUM(CASE S.RATEIO_CREDITO WHEN 'MI' THEN S.TOTAL_RATEIO END) AS MI,
         SUM(CASE S.RATEIO_CREDITO WHEN 'NT' THEN S.TOTAL_RATEIO END) AS NT,
         SUM(CASE S.RATEIO_CREDITO WHEN 'EX' THEN S.TOTAL_RATEIO END) AS EX
    FROM V_NOTA_SAIDA_PIS_COFINS S
   WHERE S.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ESCOPO)
     AND S.DATA_EMISSAO >= :DATA_INICIAL AND S.DATA_EMISSAO < DATE(:DATA_FINAL, '+1 day')
),
-- A returned product takes the class of the referenced sale's items of that product, once per class however
-- many items of the sale carry it.
CLASSES_DEVOLVIDAS AS (
  SELECT DISTINCT D.ID_NOTA_FISCAL_DEVOLUCAO, S.CODIGO_PRODUTO, S.RATEIO_CREDITO AS CLASSE
    FROM NOTA_FISCAL_DEVOLUCAO D
    JOIN V_NOTA_SAIDA_PIS_COFINS S ON S.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_REFERENCIADA
   WHERE S.RATEIO_CREDITO IN ('MI', 'NT', 'EX')
),
DEVOLUCOES AS NOT MATERIALIZED (
  SELECT C.CLASSE, 0 AS BASE, E.TOTAL_RATEIO AS DEVOLUCAO
    FROM V_NOTA_ENTRADA_PIS_COFINS E
    JOIN CLASSES_DEVOLVIDAS C ON C.ID_NOTA_FISCAL_DEVOLUCAO = E.ID_NOTA_FISCAL
                             AND C.CODIGO_PRODUTO = E.CODIGO_PRODUTO
   WHERE :DEDUZIR_DEVOLUCAO_VENDAS = 1
     AND E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ESCOPO)
     AND E.DATA_SAIDA_ENTRADA >= :DATA_INICIAL AND E.DATA_SAIDA_ENTRADA < DATE(:DATA_FINAL, '+1 day')
     AND E.NOTA_DEVOLUCAO = 1
),
-- Returned coupons: return invoices that no sold invoice links, each line under the class of its own taxation.
CUPONS_DEVOLVIDOS AS NOT MATERIALIZED (
  SELECT CASE WHEN E.CODIGO_TIPO_TRIBUTACAO = 1 AND COALESCE(E.ALIQUOTA_PIS, 0) <> 0 THEN 'MI' ELSE 'NT' END AS CLASSE,
         0 AS BASE, COALESCE(E.TOTAL_RATEIO, 0) AS DEVOLUCAO
    FROM V_NOTA_ENTRADA_PIS_COFINS E
    JOIN NOTA_FISCAL N ON N.ID_NOTA_FISCAL = E.ID_NOTA_FISCAL
   WHERE :DEDUZIR_DEVOLUCAO_VENDAS = 1
     AND {#CUPOM_DEVOLVIDO}
     -- The company and every branch of its own, active or not.
     AND (E.CODIGO_EMPRESA = :CODIGO_EMPRESA
          OR E.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM FILIAL F
                                   WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA AND F.COLIGADA = 0))
     AND E.DATA_SAIDA_ENTRADA >= :DATA_INICIAL AND E.DATA_SAIDA_ENTRADA < DATE(:DATA_FINAL, '+1 day')
     AND NOT EXISTS (SELECT 1 FROM NOTA_FISCAL_DEVOLUCAO D WHERE D.ID_NOTA_FISCAL_DEVOLUCAO = E.ID_NOTA_FISCAL)
),
LIQUIDO AS (
  SELECT CLASSE, {#RECEITA_LIQUIDA_DA_CLASSE} AS VALOR
    FROM (SELECT 'MI' AS CLASSE, 0 AS BASE, 0 AS DEVOLUCAO
          UNION ALL SELECT 'NT', 0, 0
          UNION ALL SELECT 'EX', 0, 0
          UNION ALL SELECT 'MI', MI, 0 FROM RECEITAS
          UNION ALL SELECT 'NT', NT, 0 FROM RECEITAS
          UNION ALL SELECT 'EX', EX, 0 FROM RECEITAS
          UNION ALL SELECT * FROM DEVOLUCOES
          UNION ALL SELECT * FROM CUPONS_DEVOLVIDOS)
   GROUP BY CLASSE
)
SELECT '0111' AS REG, /*PRG# 8794*/
       FORMATA_VALOR_TRUNC((SELECT VALOR FROM LIQUIDO WHERE CLASSE = 'MI'), 2) AS REC_BRU_NCUM_TRIB_MI,
       FORMATA_VALOR_TRUNC((SELECT VALOR FROM LIQUIDO WHERE CLASSE = 'NT'), 2) AS REC_BRU_NCUM_NT_MI,
       FORMATA_VALOR_TRUNC((SELECT VALOR FROM LIQUIDO WHERE CLASSE = 'EX'), 2) AS REC_BRU_NCUM_EXP,
       '0,00' AS REC_BRU_CUM,
       FORMATA_VALOR_TRUNC((SELECT SUM(VALOR) FROM LIQUIDO), 2) AS REC_BRU_TOTAL,
       '#FIM#' AS delimitador_fim

--@ #ESTABELECIMENTO_DO_ARQUIVO
-- Which company (E) of the company scope is an establishment of the file: every one.
1 = 1

--@ #IE_DO_ESTABELECIMENTO
-- The state registration of an establishment (E) as 0140 writes it.
REPLACE(REPLACE(REPLACE(E.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', '')

--@ Q_Registro0140
SELECT '0140' AS REG, /*PRG# 8794*/
       E.CODIGO_EMPRESA AS COD_EST,
       E.RAZAO_SOCIAL AS NOME,
       REPLACE(REPLACE(REPLACE(E.CGC, '.', ''), '-', ''), '/', '') AS CNPJ,
       E.UF,
       {#IE_DO_ESTABELECIMENTO} AS IE,
       LPAD(CI.CODIGO_MUNICIPIO_IBGE, 7, '0') AS COD_MUN,
       E.INSCRICAO_MUNICIPAL AS IM,
       ' ' AS SUFRAMA,
       '#FIM#' AS delimitador_fim,
       E.CODIGO_EMPRESA
  FROM EMPRESA E
  JOIN CEP C ON C.CEP = E.CEP
  JOIN CIDADE CI ON CI.ID_CIDADE = C.CODIGO_CIDADE
 WHERE (E.CODIGO_EMPRESA = :CODIGO_EMPRESA
    OR E.CODIGO_EMPRESA IN ({#FILIAIS}))
   AND {#ESTABELECIMENTO_DO_ARQUIVO}
 ORDER BY E.CODIGO_EMPRESA

--@ #ENTRADA_DO_CADASTRO
-- Whether an incoming document row (E) lends its units (0190) and items (0200): every one.
1 = 1

--@ #DOCUMENTO_DE_ENTRADA_DO_CADASTRO
-- Whether an incoming document (its rows E, grouped) lends its units and items, as #ENTRADA_DO_CADASTRO takes each
-- of its rows: every one.
1 = 1

--@ #ENTRADA_DE_BLOCO_LISTADO
-- Whether an incoming document row (E) is of a record whose documents lend their units and items.
E.BLOCO_EFD IN ('A100', 'C100', 'C500', 'D100', 'D500')

--@ #ENTRADA_LISTADA
-- Whether an incoming document row (E) lends its unit to 0190 (and its document its items to 0200).
{#ENTRADA_DE_BLOCO_LISTADO} AND {#ENTRADA_DO_CADASTRO}

--@ #SAIDA_DE_BLOCO_LISTADO
-- Whether an outgoing document row (S) is of a record whose documents lend their units, items and CFOPs.
S.BLOCO_EFD IN ('A100', 'C100', 'C400', 'D200')

--@ #SAIDA_LISTADA
-- Whether an outgoing document row (S) lends its unit to 0190 (and its document its items to 0200 and its CFOPs to
-- 0400).
({#SAIDA_DE_BLOCO_LISTADO} OR {#CUPOM_SAT})

--@ Q_Bloco0LimpaDocumentos
-- The month of an establishment (the 0140 row) is read once for 0150, 0190, 0200 and 0400: each document once,
-- with what those records ask of it (BLOCO0_DOCUMENTO), then the distinct values of the items of the documents
-- they take (BLOCO0_ITEM). Both tables are the session's own and hold one establishment at a time.
DELETE FROM BLOCO0_DOCUMENTO

--@ Q_Bloco0LimpaItens
DELETE FROM BLOCO0_ITEM

--@ Q_Bloco0Documentos
-- Each document once, grouped in the order of the date index (an outgoing one by every column of its index, the
-- document's number among them, so that no sorter is built). LINHAS_LISTADAS counts its rows that lend their unit to
-- 0190, decided once for the document where its record decides it (with one, the document lends its items to 0200
-- and, an outgoing one, its CFOPs to 0400). NATUREZA: an incoming document gives its CFOPs to 0400 (some line taxed,
-- or its PIS and COFINS above zero). TRIBUTADO and CONTRIBUICAO (PIS plus COFINS, each line's rounded) decide an
-- incoming document's participant.
INSERT INTO BLOCO0_DOCUMENTO (ID_NOTA_FISCAL, ENTRADA, ID_ENTIDADE, BLOCO_EFD, MODELO, TRIBUTADO, CONTRIBUICAO, LINHAS,
                              LINHAS_LISTADAS, NATUREZA)
SELECT E.ID_NOTA_FISCAL, 1, E.ID_ENTIDADE, E.BLOCO_EFD, E.MODELO,
       MAX(CASE WHEN E.CODIGO_TIPO_TRIBUTACAO = 1 THEN 1 ELSE 0 END),
       SUM(ROUND(COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0), 2)
           + ROUND(COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0) + COALESCE(E.VALOR_COFINS_EX, 0), 2)),
       COUNT(*),
       CASE WHEN {#DOCUMENTO_DE_ENTRADA_DO_CADASTRO} AND {#ENTRADA_DE_BLOCO_LISTADO} THEN COUNT(*) ELSE 0 END,
       {#ENTRADA_DE_BLOCO_LISTADO}
       AND (MAX(CASE WHEN E.CODIGO_TIPO_TRIBUTACAO = 1 THEN 1 ELSE 0 END) = 1
            OR SUM(COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0)
                   + COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0) + COALESCE(E.VALOR_COFINS_EX, 0)) > 0)
  FROM V_NOTA_ENTRADA_PIS_COFINS E
 WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND E.DATA_SAIDA_ENTRADA >= :DATA_INICIAL AND E.DATA_SAIDA_ENTRADA < DATE(:DATA_FINAL, '+1 day')
 GROUP BY E.CODIGO_EMPRESA, E.DATA_SAIDA_ENTRADA, E.ID_NOTA_FISCAL
UNION ALL
SELECT S.ID_NOTA_FISCAL, 0, S.ID_ENTIDADE, S.BLOCO_EFD, S.MODELO, 0, 0, COUNT(*),
       CASE WHEN {#SAIDA_DE_BLOCO_LISTADO} THEN COUNT(*) ELSE SUM(CASE WHEN {#CUPOM_SAT} THEN 1 ELSE 0 END) END, 0
  FROM V_NOTA_SAIDA_PIS_COFINS S
 WHERE S.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND S.DATA_EMISSAO >= :DATA_INICIAL AND S.DATA_EMISSAO < DATE(:DATA_FINAL, '+1 day')
 GROUP BY S.CODIGO_EMPRESA, S.DATA_EMISSAO, S.NUMERO_DOCUMENTO, S.DATA_SAIDA_ENTRADA, S.ID_NOTA_FISCAL

--@ Q_Bloco0Itens
-- The distinct values of the items of the documents that 0190, 0200 or 0400 take, in the order of first use (the
-- order of the documents' keys, then of their items): UNIDADE_LISTADA, the item's own row lends its unit to 0190
-- (looked up row by row only in a document where some rows do and some do not); CADASTRO, its document lends its
-- items to 0200; NATUREZA, its document gives its CFOPs to 0400. The values that differ most between items come
-- first, so that a row is told from the values already kept mostly by its first column.
INSERT INTO BLOCO0_ITEM (DESCRICAO, CODIGO_PRODUTO, CFOP, CODIGO_MATERIAL, UNIDADE_MEDIDA, NCM, ALIQUOTA_ICMS,
                         UNIDADE_LISTADA, CADASTRO, NATUREZA)
SELECT DISTINCT
       I.DESCRICAO, I.CODIGO_PRODUTO, I.CFOP, I.CODIGO_MATERIAL, I.UNIDADE_MEDIDA, I.NCM, I.ALIQUOTA_ICMS,
       CASE WHEN D.LINHAS_LISTADAS IN (0, D.LINHAS) THEN D.LINHAS_LISTADAS > 0
            WHEN D.ENTRADA = 1 THEN (SELECT COUNT(*) FROM V_NOTA_ENTRADA_PIS_COFINS E
                                      WHERE E.ID_ITEM_NOTA = I.ID_ITEM_NOTA AND {#ENTRADA_LISTADA})
            ELSE (SELECT COUNT(*) FROM V_NOTA_SAIDA_PIS_COFINS S WHERE S.ID_ITEM_NOTA = I.ID_ITEM_NOTA AND {#SAIDA_LISTADA})
       END,
       D.LINHAS_LISTADAS > 0,
       D.NATUREZA = 1 OR (D.ENTRADA = 0 AND D.LINHAS_LISTADAS > 0)
  -- The documents lead, in the order of their keys, each reading its items by key.
  FROM BLOCO0_DOCUMENTO D
 CROSS JOIN ITEM_NOTA I ON I.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL
 WHERE D.LINHAS_LISTADAS > 0 OR D.NATUREZA = 1

--@ Q_Registro0190
SELECT DISTINCT '0190' AS REG, /*PRG# 8794*/
       U.CODIGO_UNIDADE_MEDIDA AS UNID,
       U.DESCRICAO AS DESCR,
       '#FIM#' AS delimitador_fim
  FROM (SELECT T.UNIDADE_MEDIDA FROM BLOCO0_ITEM T WHERE T.UNIDADE_LISTADA = 1) D
  -- The period's units lead and each finds its row by key (no index is built for the run).
  CROSS JOIN UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = D.UNIDADE_MEDIDA
 ORDER BY U.CODIGO_UNIDADE_MEDIDA

--@ Q_Registro0200
WITH ITENS AS (
  SELECT T.CODIGO_MATERIAL, T.CODIGO_PRODUTO,
         MAX(T.DESCRICAO) AS DESCRICAO, MAX(T.UNIDADE_MEDIDA) AS UNIDADE,
         MAX(NULLIF(TRIM(T.NCM), '')) AS NCM, MAX(T.ALIQUOTA_ICMS) AS ALIQUOTA_ICMS
    FROM BLOCO0_ITEM T
   WHERE T.CADASTRO = 1
   GROUP BY T.CODIGO_MATERIAL, T.CODIGO_PRODUTO
),
LINHAS AS (
  SELECT IT.CODIGO_PRODUTO AS COD_ITEM,
         {#DESCRICAO_DO_ITEM} AS DESCRICAO,
         P.CODIGO_BARRA AS COD_BARRA,
         {#UNIDADE_DO_ITEM} AS UNIDADE,
         COALESCE(T.CODIGO_TIPO_EFD, '01') AS TIPO_ITEM,
         COALESCE(IT.NCM, CP.CODIGO_NCM, CM.CODIGO_NCM) AS NCM,
         M.CODIGO_EX_IPI AS EX_IPI,
         M.CODIGO_LST AS COD_LST,
         COALESCE(M.ALIQUOTA_ICMS_INTERNO, IT.ALIQUOTA_ICMS) AS ALIQUOTA,
         {#GENERO_DO_ITEM} AS GENERO
    FROM ITENS IT
    LEFT JOIN MATERIAL M ON M.CODIGO_MATERIAL = IT.CODIGO_MATERIAL
    LEFT JOIN PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL
    LEFT JOIN TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD
    LEFT JOIN CLASSIFICACAO_FISCAL CP ON CP.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL
    LEFT JOIN CLASSIFICACAO_FISCAL CM ON CM.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL
   WHERE P.PRINCIPAL = 1 OR P.CODIGO_PRODUTO IS NULL
  UNION ALL
  SELECT 'O' || OP.ID_OPERACAO_PIS_COFINS, OP.DESCRICAO, NULL, NULL, '99', NULL, NULL, NULL, 0, NULL
    FROM OPERACAO_PIS_COFINS OP
   WHERE OP.ID_OPERACAO_PIS_COFINS IN
         (SELECT O.ID_OPERACAO_PIS_COFINS FROM PC_OUTRAS_CONTRIBUICOES O
           WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
          UNION
          SELECT O.ID_OPERACAO_PIS_COFINS FROM PC_OUTROS_CREDITOS O
           WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA)
),
FINAL AS (
  SELECT COD_ITEM,
         TEXTO_EFD(DESCRICAO) AS DESCR_ITEM,
         RETIRA_ESPACOS(COD_BARRA) AS COD_BARRA,
         ' ' AS COD_ANT_ITEM,
         RETIRA_ESPACOS(UNIDADE) AS UNID_INV,
         TIPO_ITEM,
         LPAD(RETIRA_ESPACOS(REPLACE(NCM, '.', '')), 8, '0') AS COD_NCM,
         COALESCE(EX_IPI, ' ') AS EX_IPI,
         COALESCE(GENERO, SUBSTR(NCM, 1, 2)) AS COD_GEN,
         COD_LST,
         MAX(ALIQUOTA) AS ALIQUOTA
    FROM LINHAS
   GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
)
SELECT '0200' AS REG, /*PRG# 8794*/
       COD_ITEM, DESCR_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV, TIPO_ITEM, COD_NCM, EX_IPI, COD_GEN, COD_LST,
       FORMATA_VALOR_TRUNC(ALIQUOTA, 2) AS ALIQ_ICMS,
       '#FIM#' AS delimitador_fim
  FROM (SELECT F.*, ROW_NUMBER() OVER (PARTITION BY F.COD_ITEM ORDER BY F.DESCR_ITEM) AS N FROM FINAL F)
 WHERE N = 1
 ORDER BY CAST(COD_ITEM AS TEXT)

--@ Q_Registro0400
-- The natures in the order their items come first.
SELECT DISTINCT '0400' AS REG, /*PRG# 8794*/
       LPAD(TRUNC(T.CFOP), 4, '0') AS COD_NAT,
       N.NOME AS DESCR_NAT,
       '#FIM#' AS delimitador_fim
  FROM BLOCO0_ITEM T
 CROSS JOIN NATUREZA_OPERACAO N ON N.CODIGO_NATUREZA_OPERACAO = TRUNC(T.CFOP)
 WHERE T.NATUREZA = 1

--@ Q_Registro0450
-- The documents of the establishment's month as block 0 kept them (BLOCO0_DOCUMENTO): an incoming one of a listed
-- record with a taxed line or its PIS and COFINS above zero (NATUREZA), an outgoing one of a listed record. Only
-- those with a text are read beyond that (a document without one gives no line).
WITH DOCUMENTOS AS (
  SELECT S.ID_NOTA_FISCAL
    FROM BLOCO0_DOCUMENTO S
   WHERE (S.ENTRADA = 1 AND S.NATUREZA = 1)
      OR (S.ENTRADA = 0 AND ({#SAIDA_DE_BLOCO_LISTADO} OR {#INFORMACAO_DE_CUPOM_SAT}))
)
-- Line breaks count as blanks, and so does every character the line writer blanks, so a text of such characters
-- alone gives no line (as in A110 and C110).
SELECT DISTINCT '0450' AS REG, /*PRG# 8794*/
       SUBSTR('000000' || N.ID_NOTA_FISCAL, -6) AS COD_INF,
       SUBSTR(TRIM(TIRA_ACENTO(REPLACE(REPLACE(N.INF_COMPLEMENTARES, CHAR(13), ' '), CHAR(10), ' ')),
                   {#BRANCOS_DO_ARQUIVO}), 1, 247) AS TXT,
       '#FIM#' AS delimitador_fim
  FROM NOTA_FISCAL N
 WHERE N.ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM DOCUMENTOS)
   AND TRIM(TIRA_ACENTO(N.INF_COMPLEMENTARES), {#BRANCOS_DO_ARQUIVO}) <> ''

