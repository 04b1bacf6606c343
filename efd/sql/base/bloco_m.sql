-- Record queries of block M (the assessment of the period, for the company scope). The records that PIS and
-- COFINS share (M100 to M410, M500 to M810) come from one text per record pair, in bloco_m_pis_cofins.sql.

--@ Q_RegistroM001
SELECT 'M001' AS REG, /*PRG# 8794*/
       :IND_MOV AS IND_MOV,
       '#FIM#' AS delimitador_fim
  FROM DUAL
