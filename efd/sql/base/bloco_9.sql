-- Record queries of block 9. The counts come from the scratch list, key 1, one row per record type.

--@ Q_Registro9001
SELECT '9001' AS REG, /*PRG# 8794*/
       :IND_MOV AS IND_MOV,
       '#FIM#' AS delimitador_fim
  FROM DUAL

--@ Q_Registro9900
SELECT '9900' AS REG, /*PRG# 8794*/
       C.CARACTER AS REG_BLC,
       C.NUMERO AS QTD_REG_BLC,
       '#FIM#' AS delimitador_fim
  FROM CLAUSULA_IN C
 WHERE C.CHAVE = 1
   AND C.NUMERO > 0
 ORDER BY C.CARACTER
