-- Layout 005: the pieces that differ from layout 004 outside blocks M and 1.

--@ #COD_VER
'005'

--@ #ESTABELECIMENTO_DO_ARQUIVO
-- Which company (E) of the company scope is an establishment of the file: a legal person.
E.TIPO_PESSOA = 'J'

--@ #IE_DO_ESTABELECIMENTO
-- The state registration of an establishment (E) as 0140 writes it: none for an exempt one ("ISENTO", in any letter
-- case).
CASE WHEN UPPER(TRIM(E.INSCRICAO_ESTADUAL)) = 'ISENTO' THEN NULL
     ELSE REPLACE(REPLACE(REPLACE(E.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', '') END

--@ #DOCUMENTO_DE_ENTRADA_DO_CADASTRO
-- Whether an incoming document (its rows E, grouped) lends its units (0190) and items (0200): when one of its lines
-- is taxed or its PIS and COFINS are above zero, as 0400, 0450 and C100 take it.
(MAX(CASE WHEN E.CODIGO_TIPO_TRIBUTACAO = 1 THEN 1 ELSE 0 END) = 1
 OR SUM(ROUND(COALESCE(E.VALOR_PIS_MI, 0) + COALESCE(E.VALOR_PIS_NT, 0) + COALESCE(E.VALOR_PIS_EX, 0), 2))
    + SUM(ROUND(COALESCE(E.VALOR_COFINS_MI, 0) + COALESCE(E.VALOR_COFINS_NT, 0) + COALESCE(E.VALOR_COFINS_EX, 0), 2))
    > 0)

--@ #ENTRADA_DO_CADASTRO
-- Whether an incoming document row (E) lends its units and items: when its document does (each document grouped in
-- the order of the date index; the inner E is the document's rows).
E.ID_NOTA_FISCAL IN (
  SELECT E.ID_NOTA_FISCAL
    FROM V_NOTA_ENTRADA_PIS_COFINS E
   WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA
     AND E.DATA_SAIDA_ENTRADA >= :DATA_INICIAL AND E.DATA_SAIDA_ENTRADA < DATE(:DATA_FINAL, '+1 day')
   GROUP BY E.CODIGO_EMPRESA, E.DATA_SAIDA_ENTRADA, E.ID_NOTA_FISCAL
  HAVING {#DOCUMENTO_DE_ENTRADA_DO_CADASTRO})

--@ #CUPOM_DEVOLVIDO
-- Whether an incoming document (row E, with its invoice N) is a returned coupon that 0111 deducts: an authorised
-- return of goods (purpose of issue 4) entered from a coupon (origin "ES").
N.FINALIDADE_EMISSAO = 4 AND E.ORIGEM = 'ES' AND E.COD_SIT NOT IN ('02', '03', '04', '05')
