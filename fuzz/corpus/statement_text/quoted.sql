SELECT ':x', "a:b" -- :c
/* :d */ FROM t WHERE a = :P_A AND b::text = :P_B OR c = :P_A;
INSERT INTO t VALUES (:X);