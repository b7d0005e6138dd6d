-- A large central database for benchmarks and load trials, written by the server itself
-- from a counter, on an empty database that already holds the schema. @CONSUMERS@ is the
-- number of consumers. The same rules as the SQLite script, value for value:
--
--   consumer n (1..N): code n padded with zeros to 21; client 000001..000050 by n mod 50;
--   badge 70000000 + n, every third one padded with zeros to 10, none for n mod 100 = 99;
--   external code EX + n padded to 7 for nine in ten; a valid CPF for four in five; names
--   of a first name and two surnames out of 60 each, picked by a multiplicative hash of n;
--   types 01 70 %, 02 10 %, 03 5 % (asks a password), 04 10 %, 05 5 % (hidden from search);
--   one in 25 blocked; fingerprint templates for one in 100; a smart card for one in 10;
--   benefits of campaign CAMP01 for one in 20.
--
-- Clients 000012, 000024, 000036 and 000048 may not sell at branch 0001; branch 0002 sells to
-- the odd clients. Branch 0001 ignores leading zeros when searching consumers.

BEGIN;

CREATE TEMP TABLE GEN_FIRST_NAME (ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL);
INSERT INTO GEN_FIRST_NAME (ID, NAME) VALUES
    (0, 'Ana'), (1, 'Antônio'), (2, 'Beatriz'), (3, 'Bruno'), (4, 'Camila'), (5, 'Carlos'),
    (6, 'Cecília'), (7, 'Daniel'), (8, 'Débora'), (9, 'Diego'), (10, 'Eduardo'),
    (11, 'Elaine'), (12, 'Fabiana'), (13, 'Felipe'), (14, 'Fernanda'), (15, 'Francisco'),
    (16, 'Gabriel'), (17, 'Gabriela'), (18, 'Guilherme'), (19, 'Helena'), (20, 'Igor'),
    (21, 'Isabela'), (22, 'João'), (23, 'Jorge'), (24, 'José'), (25, 'Júlia'),
    (26, 'Juliana'), (27, 'Larissa'), (28, 'Leonardo'), (29, 'Letícia'), (30, 'Lucas'),
    (31, 'Luiz'), (32, 'Marcelo'), (33, 'Marcos'), (34, 'Maria'), (35, 'Mariana'),
    (36, 'Mateus'), (37, 'Natália'), (38, 'Nicolas'), (39, 'Otávio'), (40, 'Patrícia'),
    (41, 'Paulo'), (42, 'Pedro'), (43, 'Rafael'), (44, 'Rafaela'), (45, 'Renata'),
    (46, 'Ricardo'), (47, 'Rodrigo'), (48, 'Sandra'), (49, 'Sérgio'), (50, 'Tatiane'),
    (51, 'Thiago'), (52, 'Valéria'), (53, 'Vanessa'), (54, 'Vinícius'), (55, 'Vitória'),
    (56, 'Wagner'), (57, 'Wesley'), (58, 'Yasmin'), (59, 'Zilda');

CREATE TEMP TABLE GEN_SURNAME (ID INTEGER PRIMARY KEY, NAME TEXT NOT NULL);
INSERT INTO GEN_SURNAME (ID, NAME) VALUES
    (0, 'Silva'), (1, 'Santos'), (2, 'Oliveira'), (3, 'Souza'), (4, 'Rodrigues'),
    (5, 'Ferreira'), (6, 'Alves'), (7, 'Pereira'), (8, 'Lima'), (9, 'Gomes'), (10, 'Costa'),
    (11, 'Ribeiro'), (12, 'Martins'), (13, 'Carvalho'), (14, 'Almeida'), (15, 'Lopes'),
    (16, 'Soares'), (17, 'Fernandes'), (18, 'Vieira'), (19, 'Barbosa'), (20, 'Rocha'),
    (21, 'Dias'), (22, 'Nascimento'), (23, 'Andrade'), (24, 'Moreira'), (25, 'Nunes'),
    (26, 'Marques'), (27, 'Machado'), (28, 'Mendes'), (29, 'Freitas'), (30, 'Cardoso'),
    (31, 'Ramos'), (32, 'Gonçalves'), (33, 'Santana'), (34, 'Teixeira'), (35, 'Araújo'),
    (36, 'Pinto'), (37, 'Correia'), (38, 'Moura'), (39, 'Cavalcanti'), (40, 'Monteiro'),
    (41, 'Batista'), (42, 'Campos'), (43, 'Reis'), (44, 'Castro'), (45, 'Duarte'),
    (46, 'Farias'), (47, 'Xavier'), (48, 'Azevedo'), (49, 'Peixoto'), (50, 'Brito'),
    (51, 'Queiroz'), (52, 'Sales'), (53, 'Miranda'), (54, 'Bezerra'), (55, 'Fonseca'),
    (56, 'Tavares'), (57, 'Pires'), (58, 'Prado'), (59, 'Barros');

INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES
    ('0001', 'Restaurante Central'), ('0002', 'Refeitório Norte');

INSERT INTO CLIENTE (CDCLIENTE, NMFANTCLIE)
SELECT lpad(c::text, 6, '0'),
       CASE c WHEN 1 THEN 'Metalúrgica Exemplo' WHEN 2 THEN 'Hospital Modelo'
              ELSE 'Empresa ' || lpad(c::text, 2, '0') END
  FROM generate_series(1, 50) AS c;

INSERT INTO CLIENFILIAL (CDCLIENTE, CDFILIAL, IDPERMVENDAKVO, IDCLIENPRIN)
SELECT CDCLIENTE, '0001', CASE WHEN CAST(CDCLIENTE AS INTEGER) % 12 = 0 THEN 'N' ELSE 'S' END,
       CASE WHEN CDCLIENTE = '000001' THEN 'S' ELSE 'N' END
  FROM CLIENTE;
INSERT INTO CLIENFILIAL (CDCLIENTE, CDFILIAL, IDPERMVENDAKVO, IDCLIENPRIN)
SELECT CDCLIENTE, '0002', 'S', 'N' FROM CLIENTE WHERE CAST(CDCLIENTE AS INTEGER) % 2 = 1;

INSERT INTO TIPOCONS (CDTIPOCONS, NMTIPOCONS, IDDESABPESQCON, IDSOLSENHCONS) VALUES
    ('01', 'Funcionário', 'N', 'N'), ('02', 'Visitante', 'N', 'N'),
    ('03', 'Diretoria', 'N', 'S'), ('04', 'Terceirizado', 'N', 'N'),
    ('05', 'Sistema', 'S', 'N');

-- Half of the clients subsidise their employees' meals, every fifth one at 20 %.
INSERT INTO TIPOCONSCLI (CDCLIENTE, CDTIPOCONS, IDUTSUBTCCLI, VRPESUBTCCLI)
SELECT CLIENTE.CDCLIENTE, TIPOCONS.CDTIPOCONS,
       CASE WHEN CAST(CLIENTE.CDCLIENTE AS INTEGER) % 5 = 0 AND TIPOCONS.CDTIPOCONS = '01'
            THEN 'S' ELSE 'N' END,
       CASE WHEN CAST(CLIENTE.CDCLIENTE AS INTEGER) % 5 = 0 AND TIPOCONS.CDTIPOCONS = '01'
            THEN 20.0 ELSE 0.0 END
  FROM CLIENTE, TIPOCONS
 WHERE CAST(CLIENTE.CDCLIENTE AS INTEGER) % 2 = 0 AND TIPOCONS.CDTIPOCONS <> '05';

INSERT INTO TIPOCONSFILI (CDTIPOCONS, CDFILIAL, IDSOLSENHCONSFILI) VALUES
    ('01', '0001', 'N'), ('03', '0001', 'S'), ('03', '0002', 'S'), ('04', '0002', 'S');

INSERT INTO PARAVEND (CDFILIAL, CDCLIENTE, CDCCUSCLIE, CDTIPOCONS, IDUTLAPICRACHA,
                      CDURLAPICRACHA, CDAPIKEYCRACHA, IDUTLAPISENIOR, CDURLAPISENIOR,
                      IDZEROESQPESQCONS)
VALUES ('0001', '000001', 'CC01', '01', 'N', NULL, NULL, 'N', NULL, 'S'),
       ('0002', '000001', 'CC01', '01', 'N', NULL, NULL, 'N', NULL, 'N');

INSERT INTO PARAMGERAL (CDCLIENTEFD, CDTIPOCONSFD, CDCCUSCLIEFD) VALUES ('000001', '02', 'FID');

INSERT INTO CAIXA (CDFILIAL, CDLOJA, CDCAIXA, IDTPTELAVE) VALUES
    ('0001', '01', '001', '1'), ('0001', '01', '002', '7'), ('0002', '01', '001', '1');

INSERT INTO CAMPANHA (CDCAMPANHA, IDCAMPANHA) VALUES
    ('CAMP01', 'C'), ('CAMP02', 'C'), ('CAMP03', 'P');
INSERT INTO FILICAMPANHA (CDFILIAL, CDCAMPANHA) VALUES
    ('0001', 'CAMP01'), ('0002', 'CAMP02'), ('0002', 'CAMP03');

INSERT INTO BENEFICIOKVO (NRSEQBENEFICIO, DSBENEFICIO) VALUES
    (1, 'Café da manhã grátis'), (2, 'Sobremesa do dia'), (3, 'Suco natural'),
    (4, '10% de desconto no almoço'), (5, 'Refeição de aniversário');
INSERT INTO BENEFICIOCAMP (CDCAMPANHA, NRSEQBENEFICIO, NRSEQPRODCAMP, NRDIASVALBENECAMP)
SELECT 'CAMP01', NRSEQBENEFICIO, 1, 365 FROM BENEFICIOKVO;

INSERT INTO PAIS (CDPAIS, NMPAIS) VALUES ('1058', 'Brasil');
INSERT INTO ESTADO (CDPAIS, SGESTADO, NMESTADO) VALUES
    ('1058', 'SP', 'São Paulo'), ('1058', 'MG', 'Minas Gerais'), ('1058', 'RJ', 'Rio de Janeiro');

-- Building the lookup indexes once after the load is several times faster than updating
-- them for every row: the indexes of CONSUMIDOR other than its key are set aside here and
-- made again, exactly as the schema defined them, once the consumers are in.
SET LOCAL maintenance_work_mem = '256MB';
CREATE TEMP TABLE GEN_INDEX AS
SELECT INDEX_CLASS.relname AS NAME, pg_get_indexdef(pg_index.indexrelid) AS DEFINITION
  FROM pg_index
  JOIN pg_class AS INDEX_CLASS ON INDEX_CLASS.oid = pg_index.indexrelid
 WHERE pg_index.indrelid = 'CONSUMIDOR'::regclass
   AND NOT pg_index.indisprimary AND NOT pg_index.indisunique;
DO 'DECLARE r record;
    BEGIN
        FOR r IN SELECT NAME FROM GEN_INDEX LOOP
            EXECUTE ''DROP INDEX '' || quote_ident(r.NAME);
        END LOOP;
    END';

INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, CDEXCONSUMID, NMCONSUMIDOR,
                        NRCPFRESPCON, NRRGCONSUMID, CDCARTAOMIFARE, IDSITCONSUMI,
                        IDCONSUMIDOR, CDTIPOCONS, CDCCUSCLIE, IDTPVENDACONS, IDVERSALDCON,
                        IDIMPCPFCUPOM, IDCADCONFLIBCON, VRLIMDEBCONS, VRMAXDEBCONS,
                        VRAVIDEBCONS, VRLIMCREDCONS, VRMAXCREDCONS, VRAVICREDCONS,
                        VRSUBSBASICO, NRTELECONS, NRTELE2CONS, NRCELULARCONS, DSEMAILCONS,
                        DSENDECONS, CDPAIS, SGESTADO, NRCEPCONS, DTNASCCONS, DIGICONSUMIDOR,
                        DIGICONSUMIDOR2, DTULTATUCSUM, DTATIVACAO, DTBLOQUEIO, DTCRIACONS)
-- h spreads names, cards and birth dates; x is the CPF's nine-digit base, s1 and the digit sum
-- give its two check digits (a remainder of 10 counts as 0).
WITH hashed AS (
    SELECT n, (n * 2654435761) % 4294967296 AS h, (n * 7919) % 1000000000 AS x,
           (n / 50) % 20 AS kind, (n / 7) % 25 = 3 AS blocked,
           TIMESTAMP '2019-01-01 08:00:00' + (n % 2500) * INTERVAL '1 day' AS created
      FROM generate_series(1::bigint, @CONSUMERS@) AS n),
digit_sums AS (
    SELECT *,
           10 * (x / 100000000) + 9 * (x / 10000000 % 10) + 8 * (x / 1000000 % 10)
           + 7 * (x / 100000 % 10) + 6 * (x / 10000 % 10) + 5 * (x / 1000 % 10)
           + 4 * (x / 100 % 10) + 3 * (x / 10 % 10) + 2 * (x % 10) AS s1,
           x / 100000000 + x / 10000000 % 10 + x / 1000000 % 10 + x / 100000 % 10
           + x / 10000 % 10 + x / 1000 % 10 + x / 100 % 10 + x / 10 % 10 + x % 10 AS digit_sum
      FROM hashed),
first_check AS (SELECT *, s1 * 10 % 11 % 10 AS v1 FROM digit_sums),
consumer AS (SELECT *, (s1 + digit_sum + 2 * v1) * 10 % 11 % 10 AS v2 FROM first_check)
SELECT lpad((n % 50 + 1)::text, 6, '0'),
       lpad(n::text, 21, '0'),
       CASE WHEN n % 100 = 99 THEN NULL
            WHEN n % 3 = 0 THEN lpad((70000000 + n)::text, 10, '0')
            ELSE (70000000 + n)::text END,
       CASE WHEN n % 10 <> 0 THEN 'EX' || lpad(n::text, 7, '0') END,
       FIRST.NAME || ' ' || MIDDLE.NAME || ' ' || LAST.NAME,
       CASE WHEN n % 5 <> 4 THEN lpad(x::text, 9, '0') || v1 || v2 END,
       CASE n % 4 WHEN 0 THEN 'MG' || lpad(n::text, 8, '0')
                  WHEN 1 THEN 'sp' || lpad(n::text, 9, '0') END,
       CASE WHEN n % 10 = 3 THEN upper(lpad(to_hex(h), 8, '0')) END,
       CASE WHEN blocked THEN '2' ELSE '1' END,
       'C',
       CASE WHEN kind < 14 THEN '01' WHEN kind < 16 THEN '02' WHEN kind = 16 THEN '03'
            WHEN kind < 19 THEN '04' ELSE '05' END,
       'CC' || lpad((n % 15 + 1)::text, 2, '0'),
       '1',
       CASE WHEN n % 3 = 0 THEN 'N' ELSE 'S' END,
       CASE WHEN n % 7 = 0 THEN 'S' ELSE 'N' END,
       'N',
       100.0 + (n % 10) * 50, 200.0 + (n % 10) * 50, 80.0 + (n % 10) * 40,
       0.0, 0.0, 0.0, 0.0,
       CASE WHEN n % 2 = 0 THEN '11' || lpad((30000000 + n)::text, 8, '0') END,
       CASE WHEN n % 9 = 0 THEN '21' || lpad((20000000 + n)::text, 8, '0') END,
       CASE WHEN n % 10 < 7 THEN '119' || lpad(n::text, 8, '0') END,
       CASE WHEN n % 3 = 1 THEN 'consumidor' || n || '@example.com' END,
       CASE WHEN n % 2 = 0 THEN 'Rua ' || LAST.NAME || ', ' || (n % 2000 + 1) END,
       '1058',
       CASE n % 3 WHEN 0 THEN 'SP' WHEN 1 THEN 'MG' ELSE 'RJ' END,
       lpad((1000000 + h % 89000000)::text, 8, '0'),
       TIMESTAMP '1960-01-01 00:00:00' + (h % 16000) * INTERVAL '1 day',
       CASE WHEN n % 100 = 11 THEN repeat(upper(lpad(to_hex(h % 65536), 4, '0')), 100) END,
       CASE WHEN n % 200 = 11
            THEN repeat(upper(lpad(to_hex(h / 65536 % 65536), 4, '0')), 100) END,
       CASE WHEN n % 100 = 11
            THEN TIMESTAMP '2025-06-01 10:00:00' + (n / 100 % 30) * INTERVAL '1 day' END,
       CASE WHEN n % 20 = 0 AND n % 80 <> 0 THEN created + INTERVAL '1 day' END,
       CASE WHEN blocked
            THEN TIMESTAMP '2025-01-01 00:00:00' + (n % 300) * INTERVAL '1 day' END,
       created
  FROM consumer
  JOIN GEN_FIRST_NAME AS FIRST ON FIRST.ID = h % 60
  JOIN GEN_SURNAME AS MIDDLE ON MIDDLE.ID = h / 60 % 60
  JOIN GEN_SURNAME AS LAST ON LAST.ID = h / 3600 % 60;

DO 'DECLARE r record;
    BEGIN
        FOR r IN SELECT DEFINITION FROM GEN_INDEX LOOP
            EXECUTE r.DEFINITION;
        END LOOP;
    END';
DROP TABLE GEN_INDEX;

-- Every twentieth consumer holds benefits of CAMP01; every fortieth a second one.
INSERT INTO MOVBENEFICIOCTR (CDCLIENTE, CDCONSUMIDOR, CDCAMPANHA, NRSEQBENEFICIO,
                             NRSEQPRODCAMP, QTDEBENEFICIO, DTINIVALBENECONS, DTFIMVALBENECONS)
SELECT lpad((20 * m % 50 + 1)::text, 6, '0'), lpad((20 * m)::text, 21, '0'), 'CAMP01',
       1 + (m + g) % 5, 1, 1 + m % 3,
       TIMESTAMP '2019-01-01 08:00:00' + (20 * m % 2500) * INTERVAL '1 day',
       TIMESTAMP '2026-01-01 00:00:00' + (m % 730) * INTERVAL '1 day'
  FROM generate_series(1::bigint, @CONSUMERS@ / 20) AS m, (VALUES (0), (1)) AS grant_number(g)
 WHERE g = 0 OR m % 2 = 0;

-- The templates of till 001 were sent to its reader, but for one consumer in a thousand.
INSERT INTO CADBIOMETRIA (CDCADBIOMETRIA, CDFILIAL, CDCAIXA, CDLOJA, CDCONSUMIDOR,
                          DTULTATUCADBIO)
SELECT (m + 1)::text, '0001', '001', '01', lpad((100 * m + 11)::text, 21, '0'),
       TIMESTAMP '2025-06-15 12:00:00'
  FROM generate_series(0::bigint, (@CONSUMERS@ - 11) / 100) AS m
 WHERE m % 10 <> 0;

DROP TABLE GEN_FIRST_NAME;
DROP TABLE GEN_SURNAME;

COMMIT;

-- Only the tables written here: the planner's statistics of the rest are not this script's.
ANALYZE FILIAL, CLIENTE, CLIENFILIAL, TIPOCONS, TIPOCONSCLI, TIPOCONSFILI, PARAVEND, PARAMGERAL,
        CAIXA, CAMPANHA, FILICAMPANHA, BENEFICIOKVO, BENEFICIOCAMP, PAIS, ESTADO, CONSUMIDOR,
        MOVBENEFICIOCTR, CADBIOMETRIA;
