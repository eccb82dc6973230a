#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks schottky-cv-sweep from the outside: output, exit status and error texts.
set -u
sweep="$1" version="$2"
source "$(dirname "$0")/../support/check.sh"
err=$(mktemp)
trap 'rm -f "$err"' EXIT

listing=$(LC_ALL=C "$sweep" 1e15 10 0.6 1e-6)
check "exit status" 0 $?
check "line count" 51 "$(wc -l <<<"$listing")"
check "first line" "3.54562104171167E-14    7.95454545454546E26" "$(head -1 <<<"$listing")"
check "second line" "3.57770876399966E-14    7.8125E26" "$(sed -n 2p <<<"$listing")"
check "last line" "1.08320512061813E-13    8.52272727272729E25" "$(tail -1 <<<"$listing")"

csv=$(LC_ALL=C "$sweep" --csv 1e15 10 0.6 1e-6)
check "csv header" "V,C,InverseSquare" "$(head -1 <<<"$csv")"
check "csv first row" "-5,3.545621041711673e-14,7.954545454545456e+26" "$(sed -n 2p <<<"$csv")"
check "csv last row" "-1.0269562977782698e-15,1.0832051206181271e-13,8.522727272727287e+25" \
    "$(tail -1 <<<"$csv")"

out=$(LC_ALL=C "$sweep" 1e15 10 -4.800000000000001 1e-6 2>"$err")
check "fault exit status" 1 $?
check "lines before the fault" 2 "$(wc -l <<<"$out")"
check "fault text" "schottky-cv-sweep: 0 による浮動小数点数除算。" "$(cat "$err")"

LC_ALL=C "$sweep" 1e15 abc 0.6 1e-6 >/dev/null 2>"$err"
check "conversion exit status" 1 $?
check "conversion text names the argument" \
    "schottky-cv-sweep: EPS: 'abc' は浮動小数点数ではありません。" "$(cat "$err")"

out=$(LC_ALL=C "$sweep" --csv 1e15 10 -1 1e-6 2>"$err")
check "domain error run completes" 0 $?
check "domain error reports" 10 "$(grep -c 'sqrt: DOMAIN error' "$err")"
check "nan rows" 10 "$(grep -c ',nan,nan$' <<<"$out")"

"$sweep" 1 2 >/dev/null 2>"$err"
check "usage exit status" 2 $?
check "usage text" "schottky-cv-sweep: expected the four numbers ND EPS VD S, got 2" \
    "$(head -1 "$err")"
"$sweep" --frobnicate 1 2 3 4 >/dev/null 2>"$err"
check "unknown option exit status" 2 $?
check "unknown option text" "schottky-cv-sweep: unknown option '--frobnicate'" "$(head -1 "$err")"

# Output that is lost is a failure, said on standard error.
"$sweep" 1e15 10 0.6 1e-6 >/dev/full 2>"$err"
check "a full output: exit status" 1 $?
check "a full output: message" "schottky-cv-sweep: 標準出力に書けませんでした: No space left on device" \
    "$(cat "$err")"
"$sweep" --csv 1e15 10 0.6 1e-6 >&- 2>"$err"
check "a closed output: exit status" 1 $?
check "a closed output: message" "schottky-cv-sweep: 標準出力に書けませんでした: Bad file descriptor" \
    "$(cat "$err")"
"$sweep" --help >/dev/full 2>/dev/null
check "a full output of the help: exit status" 1 $?

for help in -h --help; do
    out=$("$sweep" "$help")
    check "$help exit status" 0 $?
    check "$help starts with the usage" "Usage: schottky-cv-sweep [--csv] ND EPS VD S" \
        "$(head -1 <<<"$out")"
    check "$help documents the exit codes" 1 "$(grep -c '^  2  wrong usage$' <<<"$out")"
done
check "--version" "schottky-cv-sweep $version" "$("$sweep" --version)"

finish
