-- Layout 004: the pieces that differ from layout 003 outside block M.

--@ #COD_VER
'004'

--@ #D100_MODELOS
-- The document models D100 writes as they are (the CT-e OS, 67, and the bill of passage, 63, among them); any
-- other is written as "08".
'07', '08', '8B', '09', '10', '11', '26', '27', '57', '63', '67'
