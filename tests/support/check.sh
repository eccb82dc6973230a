# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell tests: `check NAME EXPECTED ACTUAL` counts and reports one check (and
# fails, so that `check ... || show-more` can say why),
# `finish` prints the closing "N passed, N failed" line and gives the exit status.
failures=0
checks=0

check() {
    checks=$((checks + 1))
    if [[ "$2" != "$3" ]]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
        return 1
    fi
}

finish() {
    echo "$((checks - failures)) passed, $failures failed"
    [[ $failures -eq 0 ]]
}
