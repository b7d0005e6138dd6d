#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the module and runs the demo host: a demo home on
# the embedded database, then one identification driven by a script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

build=build/release
"$build/host/pos-host" demo --home demo
"$build/host/pos-host" call --home demo --script demo/scripts/digitar.txt
