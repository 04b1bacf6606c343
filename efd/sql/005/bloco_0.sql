-- Layout 005: the pieces that differ from layout 004 outside blocks M and 1.

--@ #COD_VER
'005'
