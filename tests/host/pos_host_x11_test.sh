#!/usr/bin/env bash
# The operator's window on a real X server (Xvfb), driven with synthetic keys as an operator
# would: the quantity dialog (F3), then a typed badge and Enter. pos-host must exit normally
# and print its JSON: the host used to crash at exit once a dialog had been shown, losing it.
# Prints the closing line "N passed, N failed"; exits 77 (skipped) without Xvfb or xdotool.
set -u
pos_host="$1"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77

work=$(mktemp -d)
server=""
call=""
cleanup() {
    [ -n "$call" ] && kill "$call" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
for n in $(seq 90 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
export DISPLAY="$display"
unset CONSUMIDOR_SCRIPT WAYLAND_DISPLAY QT_QPA_PLATFORM
for _ in $(seq 1 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }

# Waits (at most 15 s) until the number of visible windows satisfies the test.
wait_windows() {
    local op="$1" count="$2"
    for _ in $(seq 1 150); do
        [ "$(visible_windows)" "$op" "$count" ] && return 0
        sleep 0.1
    done
    echo "timed out waiting for windows $op $count" >&2
    return 1
}

"$pos_host" demo --home "$work/demo" >/dev/null
"$pos_host" call --home "$work/demo" >"$work/out.json" 2>"$work/err" &
call=$!

source "$(dirname "$0")/checks.sh"

# Waits (at most 15 s) until the form's window, named after the host, is shown.
wait_form() {
    for _ in $(seq 1 150); do
        xdotool search --onlyvisible --name '^pos-host$' >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "timed out waiting for the form" >&2
    return 1
}

drive() {
    wait_form || return 1
    local form
    form=$(visible_windows)
    xdotool key F3
    wait_windows -gt "$form" || return 1
    xdotool type 2
    xdotool key Return
    wait_windows -le "$form" || return 1
    xdotool type 1234
    xdotool key Return
}

exits_with_the_consumer() {
    local status
    for _ in $(seq 1 150); do
        kill -0 "$call" 2>/dev/null || break
        sleep 0.1
    done
    wait "$call"
    status=$?
    call=""
    [ "$status" -eq 0 ] || { echo "pos-host exited with $status" >&2; return 1; }
    grep -q '"result": true' "$work/out.json" && grep -q '"Ana Souza"' "$work/out.json" &&
        grep -q '"2"' "$work/out.json"
}

check "drives the form and the quantity dialog" drive
check "exits normally with the consumer and the quantity" exits_with_the_consumer

[ "$failed" -eq 0 ] || cat "$work/err"
report_checks
