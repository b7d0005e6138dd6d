#!/usr/bin/env bash
# The plug-in as a host loads it: pos-host makes a demo home, then identifies a consumer
# through dlopen and the exported entry point; errors stop it with a message and a non-zero
# exit. Prints the closing line "N passed, N failed".
set -u
pos_host="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
source "$(dirname "$0")/checks.sh"

identifies() {
    local out
    out=$("$pos_host" call --home "$home/demo" --script "$home/demo/scripts/digitar.txt") || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Ana Souza"' <<<"$out"
}

cancels() {
    local out
    out=$("$pos_host" call --home "$home/demo") || return 1
    grep -q '"result": false' <<<"$out"
}

refuses_missing_home() {
    ! "$pos_host" call --home "$home/nowhere" 2>"$home/err" && grep -q "home not found" "$home/err"
}

refuses_broken_parameters() {
    cp -r "$home/demo" "$home/broken"
    echo "<DATAPACKET" >"$home/broken/PARAMETROSKVO.CDS"
    ! "$pos_host" call --home "$home/broken" 2>"$home/err" &&
        grep -q "unreadable parameter file" "$home/err"
}

# An unplugged customer display is logged once and the consumer is identified anyway.
identifies_without_the_display() {
    local out
    cp -r "$home/demo" "$home/nodisplay"
    echo "CONSUMIDOR_DISPLAY=serial:$home/ttyUSB9" >>"$home/nodisplay/consumidor.conf"
    out=$("$pos_host" call --home "$home/nodisplay" \
        --script "$home/nodisplay/scripts/digitar.txt" 2>"$home/err") || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Ana Souza"' <<<"$out" &&
        [ "$(grep -c "falha no visor do cliente.*ttyUSB9" "$home/err")" -eq 1 ]
}

# A malformed setting ends the call with a message naming it and the value expected.
refuses_a_bad_baud_rate() {
    local out
    cp -r "$home/demo" "$home/badbaud"
    echo "CONSUMIDOR_DISPLAY=serial:/dev/ttyUSB0:96OO" >>"$home/badbaud/consumidor.conf"
    out=$("$pos_host" call --home "$home/badbaud" \
        --script "$home/badbaud/scripts/digitar.txt" 2>"$home/err") || return 1
    grep -q '"result": false' <<<"$out" &&
        grep -q 'CONSUMIDOR_DISPLAY inválido ("serial:/dev/ttyUSB0:96OO"): a velocidade' "$home/err" &&
        ! grep -q stoi "$home/err"
}

refuses_missing_plugin() {
    ! "$pos_host" call --home "$home/demo" --plugin "$home/none.so" 2>"$home/err" &&
        grep -q "cannot load the plug-in" "$home/err"
}

# The document is UTF-8 (iconv is part of the C library's tools) and, where jq or python3 is
# at hand, parses as JSON.
valid_json() {
    iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 || return 1
    if command -v jq >/dev/null; then
        jq -e . "$1" >/dev/null
    elif command -v python3 >/dev/null; then
        python3 -c 'import json, sys; json.load(open(sys.argv[1], encoding="utf-8"))' "$1"
    fi
}

# The recharge mode leaves the outputs as the host handed them: a code that is not UTF-8 is
# printed with U+FFFD for the bad byte, and the document stays valid JSON.
prints_json_for_invalid_host_outputs() {
    "$pos_host" call --home "$home/demo" --mode RECARGADUZIRUZAV --output5 $'12\xff' \
        --output8 $'\xc3' >"$home/out.json" || return 1
    valid_json "$home/out.json" && grep -q $'"12\xef\xbf\xbd"' "$home/out.json" &&
        grep -q $'"\xef\xbf\xbd"' "$home/out.json" && grep -q '"result": true' "$home/out.json"
}

# A telephone enquiry for a code that is not UTF-8: the module looks up its repaired text and
# every output comes back as UTF-8.
enquires_with_invalid_code() {
    "$pos_host" call --home "$home/demo" --mode CONSULTA_TEL --output5 $'12\xe934' \
        >"$home/tel.json" || return 1
    valid_json "$home/tel.json" && grep -q '"result": false' "$home/tel.json"
}

check "demo home" "$pos_host" demo --home "$home/demo" >/dev/null
check "identifies a typed badge" identifies
check "no script leaves the form" cancels
check "missing home" refuses_missing_home
check "broken parameter file" refuses_broken_parameters
check "missing plug-in" refuses_missing_plugin
check "unplugged customer display" identifies_without_the_display
check "bad baud rate" refuses_a_bad_baud_rate
check "invalid bytes in host outputs" prints_json_for_invalid_host_outputs
check "telephone enquiry with invalid bytes" enquires_with_invalid_code

report_checks
