-- Schema ZOLVA: common objects of the ERP (users, rights, sequences, error texts).

-- One row: Oracle's DUAL.
CREATE VIEW DUAL AS SELECT 'X' AS DUMMY;

-- Sequences SQ_<table>: advanced by NEXTVAL('SQ_...') inside the caller's transaction.
CREATE TABLE SEQUENCIA (
  NOME        VARCHAR(60) PRIMARY KEY,
  VALOR       INTEGER NOT NULL DEFAULT 0,
  INCREMENTO  INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE USUARIO (
  USUARIO     VARCHAR(30) PRIMARY KEY,
  NOME        VARCHAR(60)
);

-- Insert, update and delete prohibitions of a user (1 = prohibited).
CREATE TABLE USUARIO_PERMISSAO (
  USUARIO     VARCHAR(30) PRIMARY KEY REFERENCES USUARIO (USUARIO),
  NO_INSERT   INTEGER NOT NULL DEFAULT 0,
  NO_UPDATE   INTEGER NOT NULL DEFAULT 0,
  NO_DELETE   INTEGER NOT NULL DEFAULT 0
);

-- Companies a user may work with.
CREATE TABLE USUARIO_EMPRESA (
  USUARIO         VARCHAR(30) NOT NULL REFERENCES USUARIO (USUARIO),
  CODIGO_EMPRESA  INTEGER NOT NULL,
  PRIMARY KEY (USUARIO, CODIGO_EMPRESA)
);

-- User texts of database errors: a raw error text that contains CHAVE is shown as MENSAGEM.
CREATE TABLE MENSAGEM_ERRO (
  CHAVE       VARCHAR(200) PRIMARY KEY,
  MENSAGEM    VARCHAR(2000) NOT NULL
);

-- Database roles that a session may enable, with the SHA-256 of their password.
CREATE TABLE DB_ROLE (
  ROLE_NAME        VARCHAR(30) PRIMARY KEY,
  PASSWORD_SHA256  VARCHAR(64) NOT NULL
);
