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

# Without a display and a script the form is left at once, a cancel: the transcript does not
# speak of a script.
cancels() {
    local out
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$pos_host" call --home "$home/demo" 2>"$home/err") ||
        return 1
    grep -q '"result": false' <<<"$out" && grep -q '"dialogs": \[\]' <<<"$out" &&
        ! grep -qi "script" <<<"$out" && grep -q "no display" "$home/err"
}

# A home made with a relative path works from any directory: its configuration names the
# database and the display by absolute paths.
works_from_another_directory() {
    local out
    mkdir -p "$home/here" "$home/elsewhere"
    (cd "$home/here" && "$pos_host" demo --home rel/ >/dev/null) || return 1
    grep -q "^CONSUMIDOR_DB=sqlite:$home/here/rel/consumidor.db$" "$home/here/rel/consumidor.conf" ||
        return 1
    out=$(cd "$home/elsewhere" && "$pos_host" call --home ../here/rel \
        --script ../here/rel/scripts/digitar.txt) || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Ana Souza"' <<<"$out" &&
        [ ! -e "$home/elsewhere/rel" ] && [ ! -e "$home/elsewhere/consumidor.db" ]
}

# A command line or script pos-host cannot run stops it before the call, with a message and a
# non-zero exit (2 for the command line, 1 for the rest), and prints no JSON.
refuses() {
    local status="$1" message="$2"
    shift 2
    local code=0
    "$pos_host" "$@" >"$home/out" 2>"$home/err" || code=$?
    [ "$code" -eq "$status" ] && grep -qF -- "$message" "$home/err" && [ ! -s "$home/out" ]
}

prints_help_and_version() {
    "$pos_host" --help >"$home/help" && grep -q "^usage: pos-host demo" "$home/help" &&
        grep -q -- "--ordem 1|2" "$home/help" &&
        "$pos_host" --version | grep -qE '^pos-host [0-9]+\.[0-9]+\.[0-9]+$'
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
check "a demo home works from any directory" works_from_another_directory
check "--help and --version" prints_help_and_version
printf 'type 12\nfrobnicate now\n' >"$home/bad-script.txt"
refusals=(
    "1|cannot read script file|call --home $home/demo --script $home/none.txt"
    "1|line 2|call --home $home/demo --script $home/bad-script.txt"
    "2|--ordem wants 1|call --home $home/demo --ordem 3"
    "2|unknown option --colour|call --home $home/demo --colour blue"
    "2|option --script wants a value|call --home $home/demo --script"
    "2|--consumers wants a whole number|generate --home $home/gen --consumers many"
    "2|unknown command 'cal'|cal --home $home/demo"
    "2|a command is needed|"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r status message command <<<"$refusal"
    read -ra words <<<"$command"
    check "refuses: $command" refuses "$status" "$message" "${words[@]}"
done
check "missing home" refuses_missing_home
check "broken parameter file" refuses_broken_parameters
check "missing plug-in" refuses_missing_plugin
check "unplugged customer display" identifies_without_the_display
check "bad baud rate" refuses_a_bad_baud_rate
check "invalid bytes in host outputs" prints_json_for_invalid_host_outputs
check "telephone enquiry with invalid bytes" enquires_with_invalid_code

report_checks
