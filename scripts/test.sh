#!/usr/bin/env bash
# Builds with warnings as errors and runs every test, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer. The database tests also run on PostgreSQL: on the server named
# by CONSUMIDOR_TEST_POSTGRES (an ODBC connection string) or, without one, on a throwaway
# server started here and removed at the end. Last, a few tills identify and register at once
# against one PostgreSQL database, and each fuzzer runs briefly (clang, libFuzzer) from its
# seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

if [ -z "${CONSUMIDOR_TEST_POSTGRES:-}" ]; then
    source scripts/test-postgres.sh
fi

for preset in debug sanitize; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    echo "== $preset tests"
    ctest --preset "$preset" -j "$(nproc)"
done

echo "== tills at once (briefly)"
bash bench/till_load.sh --build build/debug --calls 8 1 4

echo "== fuzzers"
bash scripts/fuzz.sh --seconds "${CONSUMIDOR_FUZZ_SECONDS:-5}"
