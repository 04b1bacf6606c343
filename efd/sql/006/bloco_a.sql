-- Layout 006, block A: the credit origin of an incoming service item.

--@ #A170_IND_ORIG_CRED
-- The credit origin of an incoming service item (E, its participant EN): 1 when the participant is abroad or the
-- item returns goods sent for export (CFOP 1503 or 2503).
CASE WHEN EN.UF = 'EX' OR E.CFOP IN (1503, 2503) THEN 1 ELSE 0 END
