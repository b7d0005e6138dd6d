-- The central sales database as the form reads and writes it, on a PostgreSQL server.
-- The same tables, columns and keys as the embedded database's schema, in PostgreSQL types:
-- VARCHAR(n) and TEXT are text, INTEGER integer, DOUBLE PRECISION floating point, TIMESTAMP
-- date-time. Unquoted names, so PostgreSQL keeps them in lower case and the statements reach
-- them whatever case they are written in. Every statement may run again on an existing
-- database; one transaction, so a half-made schema is never left behind.

BEGIN;

CREATE TABLE IF NOT EXISTS CLIENTE (
    CDCLIENTE       VARCHAR(21) NOT NULL PRIMARY KEY,
    NMFANTCLIE      VARCHAR(50)
);

CREATE TABLE IF NOT EXISTS FILIAL (
    CDFILIAL        VARCHAR(4) NOT NULL PRIMARY KEY,
    NMFILIAL        VARCHAR(30)
);

CREATE TABLE IF NOT EXISTS CLIENFILIAL (
    CDCLIENTE       VARCHAR(21) NOT NULL,
    CDFILIAL        VARCHAR(4) NOT NULL,
    IDPERMVENDAKVO  VARCHAR(1),
    IDCLIENPRIN     VARCHAR(1),
    PRIMARY KEY (CDCLIENTE, CDFILIAL)
);

CREATE TABLE IF NOT EXISTS TIPOCONS (
    CDTIPOCONS      VARCHAR(2) NOT NULL PRIMARY KEY,
    NMTIPOCONS      VARCHAR(30),
    IDDESABPESQCON  VARCHAR(1),
    IDSOLSENHCONS   VARCHAR(1)
);

CREATE TABLE IF NOT EXISTS TIPOCONSCLI (
    CDCLIENTE       VARCHAR(21) NOT NULL,
    CDTIPOCONS      VARCHAR(2) NOT NULL,
    IDUTSUBTCCLI    VARCHAR(1),
    VRPESUBTCCLI    DOUBLE PRECISION,
    PRIMARY KEY (CDCLIENTE, CDTIPOCONS)
);

CREATE TABLE IF NOT EXISTS TIPOCONSFILI (
    CDTIP