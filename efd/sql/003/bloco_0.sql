-- Layout 003: the pieces of statements that differ from layout 002 (for every block), the statements of block 0
-- that differ, and the new accounts (0500) and cost centres (0600) records.

--@ #CONTA_DO_ITEM
-- The account of a document item (its column COD_CTA_ITEM of the document views).
NULLIF(TRIM(COD_CTA_ITEM), '')

--@ #A100_DT_EXE_SERV
-- The day the service was done (document row D): the day of issue, or the end of the period for a document
-- issued before the period and entered in it.
strftime('%d%m%Y', CASE WHEN D.DATA_EMISSAO < :DATA_INICIAL THEN :DATA_FINAL ELSE D.DATA_EMISSAO END)

--@ #CUPOM_SAT
-- Whether the outgoing document row S is a valid SAT coupon, whose items, units and CFOPs the file lists.
(S.BLOCO_EFD = 'C800' AND LPAD(S.CST_PIS, 2, '0') IN ('01', '02', '04', '05', '06', '07', '08', '09', '49', '99')
 AND TRIM(S.MODELO) <> '65' AND S.COD_SIT NOT IN ('02', '04', '05'))

--@ #COD_VER
'003'

--@ #CNPJ_ESCRITORIO
-- The CNPJ of the accountant's office (entity O), only when the office is a legal person.
CASE WHEN O.TIPO_ENTIDADE = 'J' THEN REPLACE(REPLACE(REPLACE(REPLACE(O.CPF_CNPJ, '-', ''), '.', ''), '/', ''), ' ', '') END

--@ #CAMPOS_0110
-- IND_REG_CUM, empty.
' ' AS IND_REG_CUM,

--@ #D100_IND_FRT
-- The freight indicator of a transport document (row D) from its freight mode: "1" for freight by third
-- parties; the document's own indicator when it has no mode.
CASE WHEN D.MODALIDADE_FRETE IS NULL THEN CAST(D.IND_FRT AS TEXT) WHEN D.MODALIDADE_FRETE = 2 THEN '1'
     ELSE CAST(D.MODALIDADE_FRETE AS TEXT) END

--@ #CONTA_DA_OPERACAO
-- The account of an operation row (its column CODIGO_CONTA_CONTABIL).
(SELECT TRIM(K.CLASSIFICACAO_CONTA) FROM (SELECT CODIGO_CONTA_CONTABIL AS CHAVE_CONTA, CLASSIFICACAO AS CLASSIFICACAO_CONTA
                                           FROM CONTA_CONTABIL) K
  WHERE K.CHAVE_CONTA = CODIGO_CONTA_CONTABIL)

--@ #CENTRO_DE_CUSTO_DA_OPERACAO
-- The cost centre of an operation row (its column CODIGO_OBJETO_CUSTO).
CODIGO_OBJETO_CUSTO

--@ #INFORMACAO_DE_CUPOM_SAT
-- Whether the complementary information of an outgoing document row S that is a SAT coupon is listed in 0450.
S.BLOCO_EFD = 'C800'

--@ #DESCRICAO_DO_ITEM
-- The description of an item in 0200 (item rows IT, with its product P and material M): the items' own.
COALESCE(IT.DESCRICAO, P.DESCRICAO, M.NOME)

--@ #UNIDADE_DO_ITEM
-- The unit of an item in 0200 (item rows IT, with its product P and material M): the items' own, as 0190 lists.
COALESCE(IT.UNIDADE, P.CODIGO_UNIDADE_MEDIDA, M.CODIGO_UNIDADE_MEDIDA)

--@ #GENERO_DO_ITEM
-- The genre of an item in 0200 (its material M): the material's, else the NCM's first two digits.
(SELECT G.CODIGO FROM GENERO_ITEM G WHERE G.ID_GENERO_ITEM = M.ID_GENERO_ITEM)

--@ #FILIAIS
-- The branches that join the company in the file: its own branches that are active, or inactive with
-- activity in the period (a document issued, another credit or contribution, an asset acquisition, or a
-- depreciation of the period's assessment).
SELECT F.CODIGO_EMPRESA_FILIAL
  FROM FILIAL F
 WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND F.COLIGADA = 0
   AND (F.ATIVO = 1
        OR EXISTS (SELECT 1 FROM V_NOTA_ENTRADA_PIS_COFINS X
                    WHERE X.CODIGO_EMPRESA = F.CODIGO_EMPRESA_FILIAL
                      AND X.DATA_EMISSAO >= :DATA_INICIAL AND X.DATA_EMISSAO < DATE(:DATA_FINAL, '+1 day'))
        OR EXISTS (SELECT 1 FROM V_NOTA_SAIDA_PIS_COFINS X
                    WHERE X.CODIGO_EMPRESA = F.CODIGO_EMPRESA_FILIAL
                      AND X.DATA_EMISSAO >= :DATA_INICIAL AND X.DATA_EMISSAO < DATE(:DATA_FINAL, '+1 day'))
        OR EXISTS (SELECT 1 FROM PC_OUTROS_CREDITOS X
                    WHERE X.CODIGO_EMPRESA = F.CODIGO_EMPRESA_FILIAL
                      AND X.DATA >= :DATA_INICIAL AND X.DATA < DATE(:DATA_FINAL, '+1 day'))
        OR EXISTS (SELECT 1 FROM PC_OUTRAS_CONTRIBUICOES X
                    WHERE X.CODIGO_EMPRESA = F.CODIGO_EMPRESA_FILIAL
                      AND X.DATA >= :DATA_INICIAL AND X.DATA < DATE(:DATA_FINAL, '+1 day'))
        OR EXISTS (SELECT 1 FROM PC_AQUISICAO_BEM X
                    WHERE X.CODIGO_EMPRESA = F.CODIGO_EMPRESA_FILIAL
                      AND X.DATA_OPERACAO >= :DATA_INICIAL AND X.DATA_OPERACAO < DATE(:DATA_FINAL, '+1 day'))
        OR EXISTS (SELECT 1 FROM PC_DEPRECIACAO X
                     JOIN APURACAO_PIS_COFINS A ON A.ID_APURACAO_PIS_COFINS = X.ID_APURACAO_PIS_COFINS
                    WHERE X.CODIGO_EMPRESA = F.CODIGO_EMPRESA_FILIAL
                      AND A.DATA_INICIAL = :DATA_INICIAL AND A.DATA_FINAL = :DATA_FINAL))

--@ Q_Registro0150
-- Participants of an establishment: those of its documents of the month as block 0 reads them (BLOCO0_DOCUMENTO;
-- consumer invoices and SAT coupons bring none) and of the assessment's other operations, once per participant code.
-- CNPJ or CPF by the number of digits; a foreign participant has no city when it comes from a document, "9999999"
-- when only from other operations.
WITH PARTICIPANTES AS (
  SELECT D.ID_ENTIDADE, 1 AS DOCUMENTO
    FROM BLOCO0_DOCUMENTO D
   WHERE D.ENTRADA = 1
     AND D.BLOCO_EFD IN ('A100', 'C100', 'C500', 'D100', 'D500')
     AND D.MODELO <> '65'
     AND (D.TRIBUTADO = 1 OR D.CONTRIBUICAO > 0)
  UNION
  SELECT D.ID_ENTIDADE, 1
    FROM BLOCO0_DOCUMENTO D
   WHERE D.ENTRADA = 0
     AND D.BLOCO_EFD IN ('A100', 'C100', 'D200')
     AND D.MODELO <> '65'
  UNION
  SELECT O.ID_ENTIDADE, 0 FROM PC_OUTRAS_CONTRIBUICOES O
   WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
  UNION
  SELECT O.ID_ENTIDADE, 0 FROM PC_OUTROS_CREDITOS O
   WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
),
UNICOS AS (
  SELECT P.ID_ENTIDADE, MAX(P.DOCUMENTO) AS DOCUMENTO
    FROM PARTICIPANTES P
   WHERE P.ID_ENTIDADE IS NOT NULL
   GROUP BY P.ID_ENTIDADE
),
DADOS AS (
  SELECT U.ID_ENTIDADE, U.DOCUMENTO, EN.TIPO_ENTIDADE,
         REPLACE(REPLACE(REPLACE(COALESCE(EN.CPF_CNPJ, ''), '.', ''), '-', ''), '/', '') AS NUMERO
    FROM UNICOS U
    JOIN ENTIDADE EN ON EN.ID_ENTIDADE = U.ID_ENTIDADE
)
SELECT '0150' AS REG, /*PRG# 8794*/
       CAST(EN.ID_ENTIDADE AS TEXT) AS COD_PART,
       SUBSTR(TRIM(EN.NOME), 1, 100) AS NOME,
       COALESCE(PA.CODIGO_BACEN, '01058') AS COD_PAIS,
       CASE WHEN D.TIPO_ENTIDADE = 'J' OR LENGTH(D.NUMERO) = 14 THEN D.NUMERO END AS CNPJ,
       CASE WHEN D.TIPO_ENTIDADE = 'F' AND LENGTH(D.NUMERO) < 14 THEN D.NUMERO END AS CPF,
       CASE WHEN D.TIPO_ENTIDADE <> 'J' THEN NULL
            WHEN UPPER(TRIM(COALESCE(EN.RG_INSCRICAO, ''))) IN ('', 'ISENTO') THEN NULL
            ELSE REPLACE(REPLACE(REPLACE(EN.RG_INSCRICAO, '.', ''), '-', ''), '/', '') END AS IE,
       CASE WHEN D.TIPO_ENTIDADE = 'E' THEN CASE WHEN D.DOCUMENTO = 1 THEN NULL ELSE '9999999' END
            ELSE LPAD(CI.CODIGO_MUNICIPIO_IBGE, 7, '0') END AS COD_MUN,
       RETIRA_ESPACOS(CL.SUFRAMA) AS SUFRAMA,
       TRIM(EN.ENDERECO) AS ENDERECO,
       SUBSTR(TRIM(EN.NUMERO), 1, 10) AS NUM,
       EN.COMPLEMENTO_ENDERECO AS COMPL,
       TRIM(EN.BAIRRO) AS BAIRRO,
       '#FIM#' AS delimitador_fim,
       EN.ID_ENTIDADE
  FROM DADOS D
  JOIN ENTIDADE EN ON EN.ID_ENTIDADE = D.ID_ENTIDADE
  LEFT JOIN CLIENTE CL ON CL.ID_ENTIDADE = EN.ID_ENTIDADE
  LEFT JOIN PAIS PA ON PA.ID_PAIS = EN.ID_PAIS
  LEFT JOIN CEP C ON C.CEP = EN.CEP
  LEFT JOIN CIDADE CI ON CI.ID_CIDADE = C.CODIGO_CIDADE
 ORDER BY EN.ID_ENTIDADE

--@ Q_Registro0500
-- The accounts the detail records name (scratch key 2), from the company's own chart, active only. The
-- referential account counts when it is analytic and valid in the period.
SELECT '0500' AS REG, /*PRG# 8794*/
       strftime('%d%m%Y', CASE WHEN C.DATA_CRIACAO IS NULL OR DATE(C.DATA_CRIACAO) > DATE(:DATA_FINAL) THEN :DATA_INICIAL
                               ELSE C.DATA_CRIACAO END) AS DT_ALT,
       LPAD(C.GRUPO_CONTAS, 2, '0') AS COD_NAT_CC,
       CASE WHEN PKG_CONTA_CONTABIL_POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0 THEN 'A' ELSE 'S' END AS IND_CTA,
       TRIM(PKG_CONTA_CONTABIL_NIVEL(C.CLASSIFICACAO)) AS NIVEL,
       TRIM(C.CLASSIFICACAO) AS COD_CTA,
       TRIM(C.DESCRICAO) AS NOME_CTA,
       (SELECT R.CODIGO FROM PLANO_CONTAS_REFERENCIAL R
         WHERE R.ID_PLANO_CONTAS_REFERENCIAL = PKG_CONTA_CONTABIL_PLANO_CONTABIL_REFERENCIAL(C.CODIGO_CONTA_CONTABIL,
                                                                                              :DATA_INICIAL)
           AND R.TIPO = 'A'
           AND R.DATA_INICIO_VALIDADE <= :DATA_INICIAL
           AND COALESCE(R.DATA_FIM_VALIDADE, :DATA_FINAL) >= :DATA_INICIAL) AS COD_CTA_REF,
       SO_NUMERO(E.CGC) AS CNPJ_EST,
       '#FIM#' AS delimitador_fim
  FROM CONTA_CONTABIL C
  JOIN EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
 WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND C.ATIVA = 1
   AND TRIM(C.CLASSIFICACAO) IN (SELECT K.CARACTER FROM CLAUSULA_IN K WHERE K.CHAVE = 2)
 ORDER BY C.CLASSIFICACAO

--@ Q_Registro0600
-- The cost centres the detail records name (scratch key 3) created up to the end of the period's year; one
-- without a creation date is listed too, changed at the period's start.
SELECT '0600' AS REG, /*PRG# 8794*/
       strftime('%d%m%Y', COALESCE(O.DATA_CRIACAO, :DATA_INICIAL)) AS DT_ALT,
       O.CODIGO_OBJETO_CUSTO AS COD_CCUS,
       O.DESCRICAO AS CCUS,
       '#FIM#' AS delimitador_fim
  FROM OBJETO_CUSTO O
 WHERE CAST(O.CODIGO_OBJETO_CUSTO AS TEXT) IN (SELECT K.CARACTER FROM CLAUSULA_IN K WHERE K.CHAVE = 3)
   AND (O.DATA_CRIACAO IS NULL OR DATE(O.DATA_CRIACAO) <= DATE(strftime('%Y', :DATA_INICIAL) || '-12-31'))
 ORDER BY O.CODIGO_OBJETO_CUSTO
