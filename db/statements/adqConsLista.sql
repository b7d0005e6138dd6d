-- The search list's rows of adqCons (in every situation): the consumer's key and the columns the
-- grid shows, not the whole consumer row. The list reads up to hundreds of thousands of
-- consumers and a pick is validated again by its code, so the other columns would only cost
-- time and memory. Joins, conditions and parameters are adqCons's, taken whole from it.

--@ mssql oracle sqlite postgresql
SELECT LISTA.CDCLIENTE, LISTA.CDCONSUMIDOR, LISTA.NMCONSUMIDOR, LISTA.CDIDCONSUMID,
       LISTA.NRCPFRESPCON, LISTA.NMFANTCLIE, LISTA.CDFILIAL, LISTA.NMFILIAL, LISTA.NMTIPOCONS
  FROM (
--< adqCons
       ) LISTA
