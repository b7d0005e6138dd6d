-- Draws the next code of a sequence: the row's lock keeps tills drawing at once apart until
-- the drawing transaction ends. No row changed means the sequence has yet to be created.

--@ mssql
UPDATE CODIGOSEQ SET NRULTIMO = NRULTIMO + 1 WHERE NMSEQ = :NMSEQ

--@ oracle
UPDATE CODIGOSEQ SET NRULTIMO = NRULTIMO + 1 WHERE NMSEQ = :NMSEQ

--@ sqlite
UPDATE CODIGOSEQ SET NRULTIMO = NRULTIMO + 1 WHERE NMSEQ = :NMSEQ

--@ postgresql
UPDATE CODIGOSEQ SET NRULTIMO = NRULTIMO + 1 WHERE NMSEQ = :NMSEQ
