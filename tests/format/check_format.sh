#!/usr/bin/env bash
# Fails when a C++ source of the project is not as .clang-format lays it out. Fix with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
root="${1:?usage: check_format.sh SOURCE_ROOT}"
cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null ||
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
clang-format --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} sources formatted"
