# Sourced by scripts/test.sh (or by hand: `source scripts/test-postgres.sh`): starts a
# throwaway PostgreSQL server for the tests and exports its ODBC connection string in
# CONSUMIDOR_TEST_POSTGRES. The cluster lives in a temporary directory, listens on 127.0.0.1
# only, on a free port, with its socket in that directory; it is stopped and removed when the
# sourcing shell exits. Run as root (as CI does) it runs as the postgres user.

pg_test_bin() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$dir" ]; then
        echo "PostgreSQL server binaries not found under /usr/lib/postgresql" >&2
        return 1
    fi
    echo "$dir"
}

# Runs a command as the server's owner: root may not run a PostgreSQL server.
pg_test_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        (cd "$PG_TEST_DIR" && runuser -u postgres -- "$@")
    else
        (cd "$PG_TEST_DIR" && "$@")
    fi
}

# A port nobody listens on: a connection attempt to it is refused. It lies below the range the
# kernel hands out to outgoing connections, so that a server stopped and started again by a test
# finds its port still free.
pg_test_free_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + RANDOM % 12000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    echo "No free port found for the test PostgreSQL server" >&2
    return 1
}

pg_test_stop() {
    if [ -n "${PG_TEST_DIR:-}" ] && [ -d "$PG_TEST_DIR" ]; then
        pg_test_as_owner "$PG_TEST_BIN/pg_ctl" -D "$PG_TEST_DIR/data" -m immediate stop \
            >/dev/null 2>&1 || true
        rm -rf "$PG_TEST_DIR"
    fi
    unset CONSUMIDOR_TEST_POSTGRES CONSUMIDOR_TEST_POSTGRES_LATIN1 CONSUMIDOR_TEST_POSTGRES_EUC_JP \
        PG_TEST_DIR
}

pg_test_start() {
    PG_TEST_BIN=$(pg_test_bin) || return 1
    PG_TEST_DIR=$(mktemp -d /tmp/consumidor-pg.XXXXXX)
    chmod 700 "$PG_TEST_DIR"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$PG_TEST_DIR"
    fi
    local port password
    port=$(pg_test_free_port) || return 1
    password="test-$RANDOM$RANDOM"

    pg_test_as_owner "$PG_TEST_BIN/initdb" -D "$PG_TEST_DIR/data" -U postgres -E UTF8 \
        --locale=C.UTF-8 --auth-local=trust --auth-host=scram-sha-256 >"$PG_TEST_DIR/initdb.log"
    # Durability is not wanted from a server that is thrown away: skip the disk flushes.
    if ! pg_test_as_owner "$PG_TEST_BIN/pg_ctl" -D "$PG_TEST_DIR/data" \
        -l "$PG_TEST_DIR/server.log" -w -o "-c listen_addresses=127.0.0.1 -p $port \
        -k $PG_TEST_DIR -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
        start >/dev/null; then
        cat "$PG_TEST_DIR/server.log" >&2
        return 1
    fi
    pg_test_as_owner "$PG_TEST_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_TEST_DIR" -p "$port" \
        -U postgres -d postgres \
        -c "CREATE ROLE consumidor LOGIN PASSWORD '$password'" \
        -c "CREATE DATABASE consumidor OWNER consumidor" \
        -c "CREATE DATABASE consumidor_latin1 OWNER consumidor ENCODING 'LATIN1' \
            LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0" \
        -c "CREATE DATABASE consumidor_euc_jp OWNER consumidor ENCODING 'EUC_JP' \
            LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0" >/dev/null

    local server="Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$port;Uid=consumidor;Pwd=$password;"
    export CONSUMIDOR_TEST_POSTGRES="${server}Database=consumidor;"
    # Databases in other server encodings: a one-byte one the module works with, and a
    # multibyte one other than UTF8 that it refuses.
    export CONSUMIDOR_TEST_POSTGRES_LATIN1="${server}Database=consumidor_latin1;"
    export CONSUMIDOR_TEST_POSTGRES_EUC_JP="${server}Database=consumidor_euc_jp;"
    echo "== PostgreSQL test server on 127.0.0.1:$port ($PG_TEST_DIR)"
}

trap pg_test_stop EXIT
pg_test_start
