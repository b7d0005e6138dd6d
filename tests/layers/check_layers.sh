#!/usr/bin/env bash
# Fails when a source includes a header its layer must not see. The layers, bottom up:
#   core/                      nothing of ours but core/
#   db/, platform/ (the ports) core/ and their own folder's top level
#   form/ and the subsystems   core/, the ports, form/ and sibling subsystems
#   entry/                     all of the above
# Adapters (the ports' subfolders), the plug-in and the tools may include anything. No
# source of the core, the ports or the behaviour includes a third-party library's header.
set -euo pipefail
root="${1:?usage: check_layers.sh SOURCE_ROOT}"
cd "$root"

third_party='^#include <(Q[A-Za-z]*|qt[^>]*|sqlite3\.h|sql\.h|sqlext\.h|sqltypes\.h|curl/[^>]*|winscard\.h|PCSC/[^>]*|pcsclite\.h|openssl/[^>]*|pugixml\.hpp|httplib\.h)>'
behaviour='form consumer loyalty badgeapi devices extras'
failures=0

# check FOLDER DEPTH ALLOWED: every quoted include of the folder's sources (to DEPTH levels)
# must match the ALLOWED extended regular expression.
check() {
    local folder="$1" depth="$2" allowed="$3"
    [ -d "$folder" ] || return 0
    while IFS= read -r file; do
        while IFS= read -r line; do
            local header="${line#*\"}"
            header="${header%\"*}"
            if ! [[ "$header" =~ $allowed ]]; then
                echo "$file: $line (not allowed in $folder/)"
                failures=$((failures + 1))
            fi
        done < <(grep -E '^#include "' "$file" || true)
        while IFS= read -r line; do
            echo "$file: $line (a third-party library in $folder/)"
            failures=$((failures + 1))
        done < <(grep -E "$third_party" "$file" || true)
    done < <(find "$folder" -maxdepth "$depth" -type f \( -name '*.h' -o -name '*.cpp' \))
}

ports='^(core/[^/]+|db/[^/]+|platform/[^/]+)$'
check core 1 '^core/[^/]+$'
check db 1 '^(core/[^/]+|db/[^/]+)$'
check platform 1 '^(core/[^/]+|platform/[^/]+)$'
below_entry="^(core/[^/]+|db/[^/]+|platform/[^/]+|form/.+|consumer/.+|loyalty/.+|badgeapi/.+|devices/.+|extras/.+)$"
check form 9 "^(core/[^/]+|db/[^/]+|platform/[^/]+|form/.+|include/consumidor/.+)$"
for folder in $behaviour; do
    [ "$folder" = form ] || check "$folder" 9 "$below_entry"
done
check entry 9 "^(core/[^/]+|db/[^/]+|platform/[^/]+|form/.+|consumer/.+|loyalty/.+|badgeapi/.+|devices/.+|extras/.+|entry/.+|include/consumidor/.+)$"

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) break the layers"
    exit 1
fi
echo "layers hold"
