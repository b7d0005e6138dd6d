#!/usr/bin/env bash
# Builds with warnings as errors and runs every test, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer. The database tests also run on PostgreSQL: on the server named
# by CONSUMIDOR_TEST_POSTGRES (an ODBC connection string) or, without one, on a throwaway
# server started here and removed at the end. Last, each fuzzer runs briefly (clang,
# libFuzzer) from its seeds.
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

echo "== fuzzers"
bash scripts/fuzz.sh --seconds "${CONSUMIDOR_FUZZ_SECONDS:-5}"
