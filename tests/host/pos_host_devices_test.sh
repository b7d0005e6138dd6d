#!/usr/bin/env bash
# Each identification device identifies the demo consumer through pos-host and the plug-in:
# scripts/demo-devices.sh simulates the device through the interface a real one uses.
set -u
pos_host="$1" build="$2"
devices="$(dirname "$0")/../../scripts/demo-devices.sh"
source "$(dirname "$0")/checks.sh"

identifies_with() {
    local out
    out=$(timeout 90 bash "$devices" "$pos_host" "$build" "$1") || return 1
    grep -q '"result": true' <<<"$out" && grep -q '"Ana Souza"' <<<"$out"
}

check "badge on a port" identifies_with badge
check "CPF on the PIN pad" identifies_with pinpad
check "contactless card" identifies_with card

report_checks
