-- Client, consumer type and cost centre given to the consumers the loyalty quick
-- registration creates (the one row of general parameters).

--@ mssql
SELECT CDCLIENTEFD, CDTIPOCONSFD, CDCCUSCLIEFD
  FROM PARAMGERAL

--@ oracle
SELECT CDCLIENTEFD, CDTIPOCONSFD, CDCCUSCLIEFD
  FROM PARAMGERAL

--@ sqlite
SELECT CDCLIENTEFD, CDTIPOCONSFD, CDCCUSCLIEFD
  FROM PARAMGERAL

--@ postgresql
SELECT CDCLIENTEFD, CDTIPOCONSFD, CDCCUSCLIEFD
  FROM PARAMGERAL
