#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measurement files read and analysed, against the least the work can cost:
#   bench/analysis_bench.sh [BUILD_DIR] [PAIRS]
#   - schottky-cv-fit with its automatic range on a CSV of 1,000,000 rows against fit_floor
#     (one read, std::from_chars, gsl_fit_linear), time and peak resident size, in alternating
#     pairs so that a change in the machine's load falls on both; each ratio's median, minimum
#     and maximum over the pairs;
#   - --each over the 41 sweeps of the published electrochemical file against a single fit of
#     one of them (one read, one fit), in alternating pairs as well;
#   - the window opening the large CSV, a 50 MB file of 13 million tiny rows, the 19-file
#     temperature series, the 41-sweep file and the 11-frequency MOS file (analysis_gui_bench,
#     offscreen).
set -eu
build="${1:-build/default}"
pairs="${2:-11}"
fit="$build/tools/schottky-cv-fit"
floor="$build/bench/fit_floor"
measured="$build/bench/run_measured"
data="$(cd "$(dirname "$0")/.." && pwd)/../shared/cv-data"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A reverse-bias sweep with a little scatter, 1,000,000 rows, as an instrument writes it.
awk 'BEGIN { print "Voltage (V),Capacitance (F)"; n = 1000000
    for (i = 0; i < n; ++i) { v = -5 + 5 * i / n
        printf "%.14f,%.14e\n", v, 1e-10 / sqrt(0.7 - v) * (1 + 1e-4 * sin(i * 0.7)) } }' \
    >"$work/large.csv"
# The largest file the reader takes, of the smallest rows.
yes '0 1' | head -c 52428800 >"$work/tiny.txt"

# ratio_summary FILE: "median M (min A, max B)" of the numbers in FILE, one per line.
ratio_summary() {
    sort -g "$1" | awk '{ v[NR] = $1 } END {
        printf "median %.2f (min %.2f, max %.2f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

# median_of COLUMN DIVISOR: the median of a column of the pairs, divided.
median_of() {
    awk -v c="$1" -v d="$2" '{ printf "%.1f\n", $c / d }' "$work/pairs" | sort -g |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# compare NAME -- PROGRAM... -- FLOOR...: time and peak ratios of PROGRAM to FLOOR over the pairs.
compare() {
    local name=$1 program=() yardstick=()
    shift 2
    while [[ $1 != -- ]]; do program+=("$1"); shift; done
    shift
    yardstick=("$@")
    : >"$work/time" && : >"$work/memory" && : >"$work/pairs"
    for _ in $(seq "$pairs"); do
        local a b
        a=$("$measured" "${program[@]}")
        b=$("$measured" "${yardstick[@]}")
        echo "$a $b" >>"$work/pairs"
        awk -v a="$a" -v b="$b" 'BEGIN { split(a, x, " "); split(b, y, " ");
            print x[1] / y[1] >> "'"$work/time"'"; print x[2] / y[2] >> "'"$work/memory"'" }'
    done
    echo "$name, $pairs pairs (medians): $(median_of 1 1000) ms, $(median_of 2 1024) MiB" \
        "against $(median_of 3 1000) ms, $(median_of 4 1024) MiB"
    echo "  time ratio  $(ratio_summary "$work/time")"
    echo "  peak ratio  $(ratio_summary "$work/memory")"
}

compare "fit of 1,000,000 rows against fit_floor" \
    -- "$fit" "$work/large.csv" --permittivity 11.7 --area 1e-6 \
    -- "$floor" "$work/large.csv"

hematite="$data/speis_hematite_mott_schottky/Hem1_EIS_dark.mpt"
ec=(--permittivity 80 --area 1cm2 --column "Cs/µF" --convention electrochemical)
compare "--each over 41 sweeps against one sweep's fit" \
    -- "$fit" "$hematite" "${ec[@]}" --each \
    -- "$fit" "$hematite" "${ec[@]}" --select "freq/Hz=1000"
"$build/bench/measurement_bench" --benchmark_filter='EachSweepAsASeries|ReadOnceAndFitEachSweep' \
    2>/dev/null | grep -E '^(EachSweep|ReadOnce)'

window() {
    echo "window, $1:"
    shift
    QT_QPA_PLATFORM=offscreen "$build/bench/analysis_gui_bench" "$@" 2>/dev/null | sed 's/^/  /'
}
window "a CSV of 1,000,000 rows" "$work/large.csv"
window "50 MB of rows '0 1'" "$work/tiny.txt"
window "19 files of a temperature series" "$data"/grapa_CIGS_CV_Tseries/*.txt
window "a file of 41 sweeps" "$hematite"
window "a file of 11 sweeps" "$data/dit_calculation_MOS_multifreq/example.txt"
