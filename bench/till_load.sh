#!/usr/bin/env bash
# Tills at once against one PostgreSQL central database: for N = 1, 10 and 50 (or the counts
# given), N till processes identify the demo's consumer and register new consumers at once
# (bench/till_load.cpp), then the database is checked: every registered code once, no
# duplicate consumer. Prints the runs side by side. Run by hand:
#
#   bench/till_load.sh [--build DIR] [--calls K] [N...]     (default build/release, K 40)
#
# A throwaway PostgreSQL server is started for the run (scripts/test-postgres.sh) and removed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
calls=40
tills=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --calls) calls="$2"; shift 2 ;;
        *) tills+=("$1"); shift ;;
    esac
done
[ ${#tills[@]} -gt 0 ] || tills=(1 10 50)
cmake --build "$build" --target till_load pos-host consumidor >/dev/null

source scripts/test-postgres.sh
port=$(sed -E 's/.*Port=([0-9]+);.*/\1/' <<<"$CONSUMIDOR_TEST_POSTGRES")
psql_central() {
    pg_test_as_owner "$PG_TEST_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_TEST_DIR" -p "$port" \
        -U consumidor -d consumidor "$@"
}
psql_central <db/schema/postgresql.sql >/dev/null
psql_central <host/demo/demo-data.sql >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"; pg_test_stop' EXIT
"$build/host/pos-host" demo --home "$home/demo" >/dev/null
export CONSUMIDOR_DB="$CONSUMIDOR_TEST_POSTGRES"

# The registered codes: each must be there once, at one client, with one identifier.
registered_codes="CDCONSUMIDOR LIKE '%9000000%'"
lines=()
failed=0
for n in "${tills[@]}"; do
    psql_central -c "DELETE FROM CONSUMIDOR WHERE $registered_codes"
    line=$("$build/bench/till_load" --home "$home/demo" --tills "$n" --calls "$calls") || failed=1
    registered=$(psql_central -At -c "SELECT COUNT(*) FROM CONSUMIDOR WHERE $registered_codes")
    duplicates=$(psql_central -At -c "SELECT COALESCE(SUM(n - 1), 0) FROM (
        SELECT COUNT(*) AS n FROM CONSUMIDOR WHERE $registered_codes GROUP BY CDIDCONSUMID) d")
    [ "$registered" -eq $((calls / 4)) ] && [ "$duplicates" -eq 0 ] || failed=1
    lines+=("$line  registered $registered of $((calls / 4))  duplicate rows $duplicates")
done

echo
printf '%s\n' "${lines[@]}"
exit $failed
