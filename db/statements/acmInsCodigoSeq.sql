-- Creates a sequence with its first code drawn. Two tills creating it at once collide on the
-- key; the loser draws again.

--@ mssql
INSERT INTO CODIGOSEQ (NMSEQ, NRULTIMO) VALUES (:NMSEQ, :NRULTIMO)

--@ oracle
INSERT INTO CODIGOSEQ (NMSEQ, NRULTIMO) VALUES (:NMSEQ, :NRULTIMO)

--@ sqlite
INSERT INTO CODIGOSEQ (NMSEQ, NRULTIMO) VALUES (:NMSEQ, :NRULTIMO)

--@ postgresql
INSERT INTO CODIGOSEQ (NMSEQ, NRULTIMO) VALUES (:NMSEQ, :NRULTIMO)
