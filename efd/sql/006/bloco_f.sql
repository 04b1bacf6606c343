-- Layout 006, block F: the amounts of a depreciation (F120, row D) are the sums of its parts per revenue class
-- (domestic market, non-taxed, export), an empty part counting as zero.

--@ #F120_OPERACAO
{#F120_BASE_PIS}

--@ #F120_BASE_PIS
COALESCE(D.BASE_PIS_MI, 0) + COALESCE(D.BASE_PIS_NT, 0) + COALESCE(D.BASE_PIS_EX, 0)

--@ #F120_PIS
COALESCE(D.VALOR_PIS_MI, 0) + COALESCE(D.VALOR_PIS_NT, 0) + COALESCE(D.VALOR_PIS_EX, 0)

--@ #F120_BASE_COFINS
COALESCE(D.BASE_COFINS_MI, 0) + COALESCE(D.BASE_COFINS_NT, 0) + COALESCE(D.BASE_COFINS_EX, 0)

--@ #F120_COFINS
COALESCE(D.VALOR_COFINS_MI, 0) + COALESCE(D.VALOR_COFINS_NT, 0) + COALESCE(D.VALOR_COFINS_EX, 0)
