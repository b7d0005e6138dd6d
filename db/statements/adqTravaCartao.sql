-- Holds a loyalty card number for the rest of the transaction, so that two tills registering
-- the same card at once test it and insert one after the other: the second finds it taken.
-- A free card has no row to lock, hence a lock on the number itself where the server offers
-- one (PostgreSQL: an advisory lock on the number's hash, released at commit or rollback;
-- SQL Server: an update lock on the card's key range, held to the end). Oracle locks no
-- absent row and offers no transaction-scoped named lock to SQL, so there the registrations
-- queue on the general parameters' row. SQLite needs nothing: its write transaction already
-- admits one till at a time.

--@ mssql
SELECT CDIDCONSUMID
  FROM CONSUMIDOR WITH (UPDLOCK, HOLDLOCK)
 WHERE CDIDCONSUMID = :P_CDIDCONSUMID

--@ oracle
SELECT CDCLIENTEFD, :P_CDIDCONSUMID AS CDIDCONSUMID
  FROM PARAMGERAL
   FOR UPDATE

--@ sqlite
SELECT :P_CDIDCONSUMID AS CDIDCONSUMID

--@ postgresql
SELECT COUNT(*) AS TRAVADO
  FROM (SELECT pg_advisory_xact_lock(hashtext(CAST(:P_CDIDCONSUMID AS VARCHAR)))) AS TRAVA
