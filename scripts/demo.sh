#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the module and runs the demo host: a demo home on
# the embedded database, then one identification: on the screen on a desktop, driven by a
# script without one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

build=build/release
"$build/host/pos-host" demo --home demo
# On a desktop the operator's window opens; without a display the typed badge is scripted.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/host/pos-host" call --home demo
else
    "$build/host/pos-host" call --home demo --script demo/scripts/digitar.txt
fi
