-- The loyalty branch of the demo home: branch 0002 runs campaign FID01 for client
-- Metalúrgica Exemplo, so its till (home/fidelidade) checks each consumer's card and shows
-- the benefits. Dates are relative to the day the home is made: Lia's benefits are valid,
-- Otto's expired, Paula's card blocked, Nina's never activated, and Davi (a director, whose
-- type asks for a password) has none yet and registers it before his benefits are shown.
BEGIN;
INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0002', 'Restaurante Fidelidade');
INSERT INTO CLIENFILIAL (CDCLIENTE, CDFILIAL, IDPERMVENDAKVO, IDCLIENPRIN) VALUES
    ('000001', '0002', 'S', 'S');
INSERT INTO CAIXA (CDFILIAL, CDCAIXA, CDLOJA, IDTPTELAVE) VALUES ('0002', '001', '01', '1');
INSERT INTO PARAVEND (CDFILIAL, CDCLIENTE, CDCCUSCLIE, CDTIPOCONS, IDUTLAPICRACHA,
                      CDURLAPICRACHA, CDAPIKEYCRACHA, IDUTLAPISENIOR, CDURLAPISENIOR,
                      IDZEROESQPESQCONS)
VALUES ('0002', '000001', 'ADM', '01', 'N', NULL, NULL, 'N', NULL, 'S');

INSERT INTO CAMPANHA (CDCAMPANHA, IDCAMPANHA) VALUES ('FID01', 'C');
INSERT INTO FILICAMPANHA (CDFILIAL, CDCAMPANHA) VALUES ('0002', 'FID01');
INSERT INTO BENEFICIOKVO (NRSEQBENEFICIO, DSBENEFICIO) VALUES
    (1, 'Café expresso'), (2, 'Almoço executivo'), (3, 'Sobremesa');
INSERT INTO BENEFICIOCAMP (CDCAMPANHA, NRSEQBENEFICIO, NRSEQPRODCAMP, NRDIASVALBENECAMP)
VALUES ('FID01', 1, 1, 30), ('FID01', 2, 1, 30), ('FID01', 3, 1, 30);

INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, NRCPFRESPCON,
    IDSITCONSUMI, IDCONSUMIDOR, CDTIPOCONS, CDCCUSCLIE, IDTPVENDACONS, DTCRIACONS, DTATIVACAO,
    DTBLOQUEIO)
VALUES
    ('000001', '000000000001234567897', '1234567897', 'Lia Valida', '11144477735', '1', 'C',
     '01', 'ADM', '1', datetime('now', 'localtime', '-200 days'),
     datetime('now', 'localtime', '-199 days'), NULL),
    ('000001', '000000000000000000026', '0000000026', 'Otto Vencido', NULL, '1', 'C', '01',
     'ADM', '1', datetime('now', 'localtime', '-400 days'),
     datetime('now', 'localtime', '-399 days'), NULL),
    ('000001', '000000000000000000034', '0000000034', 'Paula Bloqueada', NULL, '1', 'C', '01',
     'ADM', '1', datetime('now', 'localtime', '-400 days'),
     datetime('now', 'localtime', '-399 days'),
     datetime('now', 'localtime', '-3 days')),
    ('000001', '000000000000000000018', '0000000018', 'Nina Nova', NULL, '1', 'C', '01', 'ADM',
     '1', datetime('now', 'localtime', '-5 days'), NULL, NULL),
    ('000001', '000000000000000000042', '0000000042', 'Davi Diretor', NULL, '1', 'C', '03',
     'ADM', '1', datetime('now', 'localtime', '-100 days'),
     datetime('now', 'localtime', '-99 days'), NULL);

INSERT INTO MOVBENEFICIOCTR (CDCLIENTE, CDCONSUMIDOR, CDCAMPANHA, NRSEQBENEFICIO,
    NRSEQPRODCAMP, QTDEBENEFICIO, DTINIVALBENECONS, DTFIMVALBENECONS)
VALUES
    ('000001', '000000000001234567897', 'FID01', 1, 1, 5, datetime('now', 'localtime', '-199 days'),
     datetime('now', 'localtime', '+180 days')),
    ('000001', '000000000001234567897', 'FID01', 2, 1, 2, datetime('now', 'localtime', '-199 days'),
     datetime('now', 'localtime', '+90 days')),
    ('000001', '000000000001234567897', 'FID01', 3, 1, 1, datetime('now', 'localtime', '-199 days'),
     datetime('now', 'localtime', '+60 days')),
    ('000001', '000000000000000000026', 'FID01', 1, 1, 1, datetime('now', 'localtime', '-399 days'),
     datetime('now', 'localtime', '-10 days')),
    ('000001', '000000000000000000034', 'FID01', 1, 1, 1, datetime('now', 'localtime', '-399 days'),
     datetime('now', 'localtime', '+300 days')),
    ('000001', '000000000000000000018', 'FID01', 1, 1, 1, datetime('now', 'localtime', '-5 days'),
     datetime('now', 'localtime', '+360 days')),
    ('000001', '000000000000000000042', 'FID01', 2, 1, 3, datetime('now', 'localtime', '-99 days'),
     datetime('now', 'localtime', '+200 days'));
COMMIT;
