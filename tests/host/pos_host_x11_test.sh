#!/usr/bin/env bash
# The operator's window on a real X server (Xvfb), driven with synthetic mouse and keys as an
# operator would, once without a window manager at 1024x768 and once under a minimal one
# (openbox) at 1920x1080. Each run makes four calls of pos-host without a script: a typed
# badge and Enter; F3 with a quantity, then the badge on the on-screen keypad; the search
# list filtered with its on-screen keyboard and a row picked; a cancel. Every call must exit 0
# with its JSON: the host used to crash at exit once a dialog had been shown, losing it.
# Screenshots of each step go to the directory given as the second argument.
# Prints the closing line "N passed, N failed"; exits 77 (skipped) without Xvfb, xdotool or
# ImageMagick's import.
set -u
pos_host="$1"
shots="${2:-$PWD/screenshots/x11}"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || exit 77
done
mkdir -p "$shots"

work=$(mktemp -d)
server=""
manager=""
call=""
stop() {
    local pid="$1"
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    return 0
}
cleanup() {
    stop "$call"
    stop "$manager"
    stop "$server"
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/checks.sh"
"$pos_host" demo --home "$work/demo" >/dev/null

# Starts Xvfb of that size on a display number the server picks itself (-displayfd: no race
# with other X servers starting on this machine), and the window manager if given. Without
# -noreset the server resets whenever its last client leaves (each call's pos-host, when no
# window manager runs), and the next call's connection can fail while it does.
start_x() {
    local size="$1" wm="$2"
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 1 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -1 "$work/display")"
    local answered=""
    for _ in $(seq 1 100); do
        xdotool getmouselocation >/dev/null 2>&1 && answered=yes && break
        sleep 0.1
    done
    if [ -z "$answered" ]; then
        echo "Xvfb on display $DISPLAY does not answer; its log:" >&2
        cat "$work/xvfb.log" >&2
        ls -la /tmp/.X11-unix >&2
        return 1
    fi
    if [ -n "$wm" ]; then
        "$wm" >"$work/wm.log" 2>&1 &
        manager=$!
        sleep 1  # the manager takes the root window before the form maps
    fi
}

stop_x() {
    stop "$manager"
    manager=""
    stop "$server"
    server=""
}

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# Waits (at most 30 s: a loaded CI machine is slow to start Qt) for the form's window, named
# after the host; sets form to its id.
wait_form() {
    for _ in $(seq 1 300); do
        form=$(xdotool search --onlyvisible --name '^pos-host$' 2>/dev/null | head -1)
        [ -n "$form" ] && sleep 0.5 && return 0
        sleep 0.1
    done
    echo "timed out waiting for the form" >&2
    cat "$work/err" >&2
    return 1
}

# Waits (at most 15 s) for a window that was not in the list before; sets sheet to its id.
wait_sheet() {
    local before="$1"
    for _ in $(seq 1 150); do
        sheet=$(comm -13 <(echo "$before") <(visible_windows) | head -1)
        [ -n "$sheet" ] && sleep 1 && return 0
        sleep 0.1
    done
    echo "timed out waiting for a dialog" >&2
    return 1
}

wait_gone() {
    for _ in $(seq 1 150); do
        xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        [ -z "$(xdotool search --onlyvisible --name '' 2>/dev/null | grep -x "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}

shot() { import -window root "$shots/$run-$1.png"; }

# The scale of the form's units on this screen (the form is 613 x 376 units).
scale() {
    local w h
    read -r w h < <(xdotool getdisplaygeometry)
    awk -v w="$w" -v h="$h" 'BEGIN { s = w / 613; if (h / 376 < s) s = h / 376; print s }'
}

px() { awk -v u="$1" -v s="$(scale)" 'BEGIN { printf "%d", (u * s) + 0.5 }'; }

# Clicks the point of a window given in its own pixels.
click_in() {
    local window="$1" x="$2" y="$3"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + x)) $((Y + y)) click 1
    sleep 0.3
}

# Clicks a control of the form at the centre of its bounds in form units; the form's client
# area is centred in its window.
click_control() {
    local cx="$1" cy="$2"
    eval "$(xdotool getwindowgeometry --shell "$form")"
    local left=$(((WIDTH - $(px 613)) / 2)) top=$(((HEIGHT - $(px 376)) / 2))
    click_in "$form" $((left + $(px "$cx"))) $((top + $(px "$cy")))
}

# The search list's bottom buttons, right to left: Cancelar, OK, Teclado (110 x 50 units
# each, 8 apart, inside a margin of 10).
click_sheet_button() {
    eval "$(xdotool getwindowgeometry --shell "$sheet")"
    click_in "$sheet" $((WIDTH - $(px 10) - $(px 55) - $1 * $(px 118))) $((HEIGHT - $(px 35)))
}

# A key of the search list's on-screen keyboard: three rows of 34 units above the buttons,
# eleven columns across the sheet (Corrigir and Espaço two wide).
click_letter() {
    local letter="$1" rows=("QWERTYUIOP" "ASDFGHJKL" "ZXCVBNM") r c
    for r in 0 1 2; do
        c=$(awk -v s="${rows[$r]}" -v l="$letter" 'BEGIN { print index(s, l) - 1 }')
        [ "$c" -ge 0 ] && break
    done
    eval "$(xdotool getwindowgeometry --shell "$sheet")"
    local inner=$((WIDTH - 2 * $(px 10))) gap
    gap=$(px 4)
    local column=$(((inner - 10 * gap) / 11)) bottom=$((HEIGHT - $(px 10) - $(px 50) - $(px 8)))
    click_in "$sheet" $(($(px 10) + c * (column + gap) + column / 2)) \
        $((bottom - (2 - r) * ($(px 34) + gap) - $(px 34) / 2))
}

# The form's window covers the screen, with or without a window manager.
full_screen() {
    local w h
    read -r w h < <(xdotool getdisplaygeometry)
    eval "$(xdotool getwindowgeometry --shell "$form")"
    [ "$WIDTH" -eq "$w" ] && [ "$HEIGHT" -eq "$h" ] || {
        echo "the form is ${WIDTH}x$HEIGHT on a ${w}x$h screen" >&2
        return 1
    }
}

start_call() {
    "$pos_host" call --home "$work/demo" >"$work/out.json" 2>"$work/err" &
    call=$!
}

# Waits (at most 30 s) for the call to end: exit status 0 and JSON holding every pattern.
ends_with() {
    local status
    for _ in $(seq 1 300); do
        kill -0 "$call" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$call" 2>/dev/null; then
        echo "pos-host still running after 30 s; the consumer log ends:" >&2
        tail -n 12 "$work"/demo/dados/Consumidor/*/*.txt >&2
        stop "$call"
        call=""
        return 1
    fi
    wait "$call"
    status=$?
    call=""
    [ "$status" -eq 0 ] || { echo "pos-host exited with $status" >&2; cat "$work/err" >&2; return 1; }
    for pattern in "$@"; do
        grep -q -- "$pattern" "$work/out.json" || {
            echo "no $pattern in:" >&2
            cat "$work/out.json" >&2
            return 1
        }
    done
}

typed_badge() {
    start_call
    wait_form || return 1
    shot 1-form
    full_screen || return 1
    xdotool type --delay 80 1234
    xdotool key Return
    ends_with '"result": true' '"Ana Souza"'
}

# F3 and a quantity on the keyboard; the badge 5678 on the on-screen keypad.
quantity_and_keypad() {
    local before
    start_call
    wait_form || return 1
    before=$(visible_windows)
    xdotool key F3
    wait_sheet "$before" || return 1
    shot 2-quantity
    xdotool type 3
    xdotool key Return
    wait_gone "$sheet" || return 1
    click_control 493 96   # 5
    click_control 567 96   # 6
    click_control 419 36   # 7
    click_control 493 36   # 8
    shot 3-keypad-and-quantity
    click_control 530 276  # Enter
    ends_with '"result": true' '"Bruno Lima"' '"3",'
}

# The list opened from the form, its keyboard shown, the filter typed on it, OK.
search_list() {
    local before
    start_call
    wait_form || return 1
    before=$(visible_windows)
    click_control 67 229   # Pesquisar
    wait_sheet "$before" || return 1
    shot 4-search
    click_sheet_button 2   # Teclado
    sleep 1                # the keyboard laid out in the list
    for letter in D I E G O; do
        click_letter "$letter"
    done
    shot 5-search-filtered
    click_sheet_button 1   # OK
    ends_with '"result": true' '"Diego Rocha"'
}

cancelled() {
    start_call
    wait_form || return 1
    click_control 311 331  # Sair
    ends_with '"result": false'
}

for pass in "1024x768 none" "1920x1080 openbox"; do
    read -r size wm <<<"$pass"
    run="$size-$wm"
    if [ "$wm" != none ] && ! command -v "$wm" >/dev/null; then
        check "$wm is installed" false
        continue
    fi
    start_x "$size" "$([ "$wm" = none ] || echo "$wm")"
    check "$run: a typed badge" typed_badge
    check "$run: a quantity and the on-screen keypad" quantity_and_keypad
    check "$run: the search list and its keyboard" search_list
    check "$run: a cancel" cancelled
    stop "$call"
    call=""
    stop_x
done

echo "screenshots: $shots"
report_checks
