#!/usr/bin/env bash
# A till reaching the network as on site, through pos-host and the plug-in: the reference
# central server and the badge-service double run on loopback with a throwaway certificate;
# one badge is resolved by the badge lookup service, one consumer known only at the central
# server is brought in by the online consultation. Prints "N passed, N failed".
set -u
pos_host="$1"
central="$2"
double="$3"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/checks.sh"

# Waits for "listening on https://127.0.0.1:PORT" in a file and prints PORT.
listening_port() {
    for _ in $(seq 100); do
        if grep -q "listening on" "$1" 2>/dev/null; then
            sed -n 's/.*listening on https:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1" | head -1
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The site: a certificate, the central database (a generated one) and its server, the
# badge-service double knowing one holder, Ana's registration number.
mkdir -p "$work/tls"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1 -keyout "$work/tls/key.pem" \
    -out "$work/tls/cert.pem" >/dev/null 2>&1
"$pos_host" demo --home "$work/central" >/dev/null
"$pos_host" generate --home "$work/central" --consumers 1000 >/dev/null
CONSUMIDOR_CENTRAL_TOKEN=demo-token "$central" --cert "$work/tls/cert.pem" \
    --key "$work/tls/key.pem" --port 0 --db "sqlite:$work/central/consumidor.db" \
    --access-log "$work/access.log" 2>"$work/central.out" &
pids+=($!)
cat >"$work/holders.json" <<'JSON'
{"CRACHA9": {"empresa": "1", "matricula": "0001234", "tipoPessoa": 1, "nome": "Ana Souza",
             "numeroFisico": "99001234"}}
JSON
"$double" --cert "$work/tls/cert.pem" --key "$work/tls/key.pem" \
    --holders "$work/holders.json" >"$work/double.out" &
pids+=($!)
central_port=$(listening_port "$work/central.out") || { cat "$work/central.out"; exit 1; }
double_port=$(listening_port "$work/double.out") || exit 1

# The till: the demo home told where the central server is and which CA to trust, its
# branch set to consult the badge service and the central server.
"$pos_host" demo --home "$work/till" >/dev/null
cat >>"$work/till/consumidor.conf" <<CONF
CONSUMIDOR_CA_FILE=$work/tls/cert.pem
CONSUMIDOR_CENTRAL_URL=https://127.0.0.1:$central_port
CONSUMIDOR_CENTRAL_TOKEN=demo-token
CONF
sed -i 's/IDUTICONSONLINE="N"/IDUTICONSONLINE="S"/' "$work/till/PARAMETROSKVO.CDS"

badge_service_identifies_ana() {
    sqlite3 "$work/till/consumidor.db" "UPDATE PARAVEND SET IDUTLAPICRACHA = 'S',
        CDAPIKEYCRACHA = 'demo-key', CDURLAPICRACHA = 'https://127.0.0.1:$double_port/badges'"
    printf '+300 type CRACHA9\n+100 key Enter\n' >"$work/badge.txt"
    local out
    out=$("$pos_host" call --home "$work/till" --script "$work/badge.txt") || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Ana Souza"' <<<"$out" &&
        [ "$(sqlite3 "$work/till/consumidor.db" \
            "SELECT CDIDCONSUMID FROM CONSUMIDOR WHERE CDCONSUMIDOR = '000000000000000001234'")" \
            = 99001234 ]
}

central_brings_in_consumer_100() {
    sqlite3 "$work/till/consumidor.db" "UPDATE PARAVEND SET IDUTLAPICRACHA = 'N'"
    printf '+300 type 70000100\n+100 key Enter\n' >"$work/online.txt"
    local out
    out=$("$pos_host" call --home "$work/till" --script "$work/online.txt") || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"000000000000000000100"' <<<"$out" ||
        { echo "$out"; return 1; }
}

central_logged_the_consultation() {
    grep -q '"path":"/v1/consumers/consult"' "$work/access.log" &&
        grep -q '"status":200' "$work/access.log" && ! grep -q demo-token "$work/access.log"
}

check badge_service_identifies_ana badge_service_identifies_ana
check central_brings_in_consumer_100 central_brings_in_consumer_100
check central_logged_the_consultation central_logged_the_consultation
report_checks
