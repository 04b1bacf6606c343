-- Schema ZOLVA_PDV: the coupons of the points of sale (ZOLVA_FIN.PDV) and the outgoing notes they become
-- (ZOLVA_MAT.NOTA_SAIDA); a point of sale with SAT equipment has its serial number.

ALTER TABLE PDV ADD COLUMN SAT_NUMERO_SERIE_EQUIPAMENTO VARCHAR(9);

CREATE TABLE CUPOM (
  ID_CUPOM        INTEGER PRIMARY KEY,
  SEQUENCIAL_PDV  INTEGER NOT NULL,
  NUMERO_CUPOM    INTEGER NOT NULL,
  DATA            DATE NOT NULL
);

-- The outgoing note of a coupon (ZOLVA_NFE.NOTA_FISCAL by ID_NOTA_FISCAL).
CREATE TABLE NOTA_SAIDA (
  ID_NOTA_FISCAL  INTEGER PRIMARY KEY,
  ID_CUPOM        INTEGER
);
