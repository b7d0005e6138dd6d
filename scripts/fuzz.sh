#!/usr/bin/env bash
# Builds the fuzzers (the fuzz preset: clang, libFuzzer, ASan+UBSan) and runs each in turn,
# one process at a time, from its seeds in fuzz/corpus/<name>/ for a bounded time or number
# of runs.
#
#   scripts/fuzz.sh [--seconds S | --runs N] [NAME...]     (default: --seconds 10, every fuzzer)
#
# The corpus each run grows is kept in build/fuzz/corpus/<name>/, so a later run goes on from
# it; the seeds under fuzz/corpus/ stay as committed. An input that crashes a fuzzer or breaks
# one of its properties is saved in build/fuzz/findings/<name>/ and the script fails: replay
# it with build/fuzz/fuzz/<name>_fuzzer FILE, then keep it as a test of the normal suite with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=10)
names=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) limit=(-max_total_time="$2"); shift 2 ;;
        --runs) limit=(-runs="$2"); shift 2 ;;
        -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
        *) names+=("$1"); shift ;;
    esac
done
if [ ${#names[@]} -eq 0 ]; then
    names=($(cd fuzz/corpus && ls))
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"

failed=()
for name in "${names[@]}"; do
    corpus="build/fuzz/corpus/$name"
    findings="build/fuzz/findings/$name"
    mkdir -p "$corpus" "$findings"
    echo "== $name (${limit[*]})"
    if build/fuzz/fuzz/"${name}_fuzzer" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$name" \
        >"build/fuzz/$name.log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build/fuzz/$name.log" || true
    else
        tail -n 40 "build/fuzz/$name.log"
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzers that found a fault: ${failed[*]} (inputs in build/fuzz/findings/)" >&2
    exit 1
fi
