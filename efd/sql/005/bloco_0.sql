-- Layout 005: the pieces that differ from layout 004 outside blocks M and 1.

--@ #COD_VER
'005'

--@ #ESTABELECIMENTO_DO_ARQUIVO
-- Which company (E) of the company scope is an establishment of the file: a legal person.
E.TIPO_PESSOA = 'J'

--@ #IE_DO_ESTABELECIMENTO
-- The state registration of an establishment (E) as 0140 writes it: none for an exempt one ("ISENTO").
CASE WHEN TRIM(E.INSCRICAO_ESTADUAL) = 'ISENTO' THEN NULL
     ELSE REPLACE(REPLACE(REPLACE(E.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', '') END
