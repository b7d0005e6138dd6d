-- Any one consumer whose template was ever sent to a register's reader: no row means none
-- ever was.

--@ mssql
SELECT TOP 1 CDCONSUMIDOR
  FROM CADBIOMETRIA

--@ oracle
SELECT CDCONSUMIDOR
  FROM CADBIOMETRIA
 WHERE ROWNUM = 1

--@ sqlite
SELECT CDCONSUMIDOR
  FROM CADBIOMETRIA
 LIMIT 1

--@ postgresql
SELECT CDCONSUMIDOR
  FROM CADBIOMETRIA
 LIMIT 1
