#!/usr/bin/env bash
# The fingerprint till of the demo home through pos-host: the plug-in loads the reader
# simulator by the name its configuration gives, synchronises the templates on the first
# call, and the demo script's finger identifies Bruno Lima; the second call has nothing to
# synchronise. Prints the closing line "N passed, N failed".
set -u
pos_host="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
source "$(dirname "$0")/../host/checks.sh"

# The till names its reader control file in its consumidor.conf.
unset CIDBIO_SIM_CONTROL
"$pos_host" demo --home "$home/demo" >/dev/null || exit 1

call_digital() {
    "$pos_host" call --home "$home/demo/digital" --script "$home/demo/scripts/digital.txt"
}

identifies_by_finger() {
    local out
    out=$(call_digital) || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Bruno Lima"' <<<"$out" &&
        grep -q 'Validando os Dados do Leitor' <<<"$out"
}

templates_reached_the_reader() {
    grep -q "^5678	DEMO-TPL-0000005678$" "$home/demo/digital/leitor.txt.templates"
}

second_call_has_nothing_to_synchronise() {
    local out
    out=$(call_digital) || return 1
    grep -q '"result": true' <<<"$out" && ! grep -q '"progress"' <<<"$out"
}

check identifies_by_finger identifies_by_finger
check templates_reached_the_reader templates_reached_the_reader
check second_call_has_nothing_to_synchronise second_call_has_nothing_to_synchronise
report_checks
