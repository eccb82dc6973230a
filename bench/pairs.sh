# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmark scripts: two programs measured in alternating pairs, so that a
# change in the machine's load falls on both. Expects `measured` (bench/run_measured) and
# `work` (a scratch folder).

# run_pairs COUNT -- PROGRAM... -- YARDSTICK...: runs both COUNT times, one after the other.
# "$work/pairs" gets "µs KiB µs KiB" a pair, "$work/time" and "$work/memory" the ratios.
run_pairs() {
    local count=$1 program=() yardstick=()
    shift 2
    while [[ $1 != -- ]]; do program+=("$1"); shift; done
    shift
    yardstick=("$@")
    : >"$work/time" && : >"$work/memory" && : >"$work/pairs"
    for _ in $(seq "$count"); do
        local a b
        a=$("$measured" "${program[@]}")
        b=$("$measured" "${yardstick[@]}")
        echo "$a $b" >>"$work/pairs"
        awk -v a="$a" -v b="$b" 'BEGIN { split(a, x, " "); split(b, y, " ");
            print x[1] / y[1] >> "'"$work/time"'"; print x[2] / y[2] >> "'"$work/memory"'" }'
    done
}

# ratio_summary FILE: "median M (min A, max B)" of the numbers in FILE, one per line.
ratio_summary() {
    sort -g "$1" | awk '{ v[NR] = $1 } END {
        printf "median %.2f (min %.2f, max %.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

# median_of COLUMN DIVISOR: the median of a column of the pairs, divided (1000: µs to ms,
# 1024: KiB to MiB, 1: as measured).
median_of() {
    awk -v c="$1" -v d="$2" '{ printf "%.1f\n", $c / d }' "$work/pairs" | sort -g |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
