# Sourced by the host tests: check NAME COMMAND... runs a command as one check, and
# report_checks prints the closing line "N passed, N failed" and fails when any check failed.
passed=0
failed=0

check() {
    local name="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name"
    fi
}

report_checks() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
