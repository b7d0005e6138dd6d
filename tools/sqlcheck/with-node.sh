#!/bin/sh
# Runs node with the given arguments for CTest: exits 77 (skipped) on a machine without node,
# and fails with a hint when the checker's packages are not installed.
set -eu
dir=$(dirname "$0")
if ! command -v node >/dev/null 2>&1; then
    echo "node not found: the statement syntax check is skipped"
    exit 77
fi
if [ ! -d "$dir/node_modules" ]; then
    echo "$dir/node_modules is missing: run 'npm ci' in $dir (scripts/install-deps.sh does)" >&2
    exit 1
fi
exec node "$@"
