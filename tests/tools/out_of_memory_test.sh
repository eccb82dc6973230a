#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# schottky-cv-fit in a process short of memory (an address space limited by ulimit -v): memory
# that runs out, reading or analysing, is one sentence and exit status 1, never an abort; a run
# that can start no thread beside its own analyses a series on the one it has, row for row as
# with every core.
#   out_of_memory_test.sh FIT
set -u
fit=$(realpath "$1")
source "$(dirname "$0")/../support/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

printf 'V,C\n-4,1e-12\n-3,1.1e-12\n-2,1.2e-12\n-1,1.5e-12\n0,2e-12\n' >"$work/small.csv"
# 1,000,000 points: tens of MiB more than the small file takes.
awk 'BEGIN { print "V,C"; for (i = 0; i < 1000000; ++i) { v = -5 + 5 * i / 1000000
    printf "%.9g,%.9g\n", v, 1e-10 / sqrt(0.7 - v) } }' >"$work/large.csv"
# 300 sweeps of 10 points, told apart by their cycle.
awk 'BEGIN { print "cycle,V,C"; for (s = 1; s <= 300; ++s) for (i = 0; i < 10; ++i) {
    v = -5 + 0.5 * i; printf "%d,%.9g,%.9g\n", s, v, 1e-10 / sqrt(0.7 - v) * (1 + s / 1000) } }' \
    >"$work/cycles.csv"
fit_small() { "$fit" "$work/small.csv" --permittivity 10 --area 1e-6 >/dev/null 2>&1; }

# The least address space, in steps of 4 MiB, in which the program starts and fits the small
# file: what its libraries take on this machine. 4 MiB more leaves no room for the large file.
limit=
for kib in $(seq 8192 4096 262144); do
    if (ulimit -v "$kib" && fit_small); then
        limit=$((kib + 4096))
        break
    fi
done
if [[ -z $limit ]]; then
    echo "FAIL schottky-cv-fit does not fit even a small file within 256 MiB of address space"
    exit 1
fi

(ulimit -v "$limit" && exec "$fit" "$work/large.csv" --permittivity 10 --area 1e-6) \
    >"$work/out" 2>"$work/err"
check "a file too large for the memory: one sentence and exit status 1, in $limit KiB" \
    "1 schottky-cv-fit: メモリが足りなくなったので中止しました。" "$? $(cat "$work/err")"
check "nothing printed of it" 0 "$(wc -c <"$work/out")"

# A series in a little more space, step by step: where a thread's stack (8 MiB) does not fit
# beside the program, the run goes on without it; where one fits and leaves too little, memory
# runs out. Each run gives every row as every core does, or the one sentence: never an abort,
# never rows that stop short with exit status 0.
"$fit" "$work/cycles.csv" --each --permittivity 10 --area 1e-6 --csv >"$work/every-core.csv" \
    2>/dev/null
whole=$(md5sum <"$work/every-core.csv")
outcomes=
for kib in $(seq "$((limit - 4096))" 2048 "$((limit + 28672))"); do
    (ulimit -v "$kib" && exec "$fit" "$work/cycles.csv" --each --permittivity 10 --area 1e-6 \
        --csv) >"$work/rows.csv" 2>"$work/err"
    status=$?
    if [[ $status -eq 0 && $(md5sum <"$work/rows.csv") == "$whole" && ! -s $work/err ]]; then
        outcomes+=" rows"
    elif [[ $status -eq 1 && $(cat "$work/err") == "schottky-cv-fit: メモリが足りなくなったので中止しました。" ]]; then
        outcomes+=" sentence"
    else
        outcomes+=" $kib:$status:$(head -c 80 "$work/err")"
    fi
done
check "a series in little memory: every row or the sentence" "" \
    "$(tr ' ' '\n' <<<"$outcomes" | grep -vxE 'rows|sentence|' | head -3)"
check "a series in little memory: done in some of it" 1 \
    "$(grep -c rows <<<"$outcomes" | awk '{ print ($1 > 0) }')"

finish
