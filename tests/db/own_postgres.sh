#!/usr/bin/env bash
# Runs a command against a PostgreSQL server of its own, which the command may pause, stop and
# start without disturbing the other tests' server:
#
#   own_postgres.sh COMMAND...   starts a throwaway server (scripts/test-postgres.sh), runs
#                                COMMAND with CONSUMIDOR_TEST_POSTGRES naming it and
#                                CONSUMIDOR_TEST_POSTGRES_DATA, _STOP and _START set, then
#                                removes the server
#   own_postgres.sh --stop | --start   (what _STOP and _START run) stops or starts it again
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        (cd "$PG_TEST_DIR" && runuser -u postgres -- "$@")
    else
        (cd "$PG_TEST_DIR" && "$@")
    fi
}

case "${1:-}" in
    --stop)
        as_owner "$PG_TEST_BIN/pg_ctl" -D "$PG_TEST_DIR/data" -m fast -w stop >/dev/null
        exit 0 ;;
    --start)
        # The options the server was first started with, as it recorded them.
        eval "options=( $(cat "$PG_TEST_DIR/data/postmaster.opts") )"
        as_owner "$PG_TEST_BIN/pg_ctl" -D "$PG_TEST_DIR/data" -l "$PG_TEST_DIR/server.log" -w \
            -o "${options[*]:1}" start >/dev/null
        exit 0 ;;
esac

if ! ls -d /usr/lib/postgresql/*/bin >/dev/null 2>&1; then
    echo "PostgreSQL server not installed: skipped" >&2
    exit 77
fi
source "$here/../../scripts/test-postgres.sh" >/dev/null
export PG_TEST_DIR PG_TEST_BIN
export CONSUMIDOR_TEST_POSTGRES_DATA="$PG_TEST_DIR/data"
export CONSUMIDOR_TEST_POSTGRES_STOP="bash $here/own_postgres.sh --stop"
export CONSUMIDOR_TEST_POSTGRES_START="bash $here/own_postgres.sh --start"
"$@"
