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
#   - --each over 60,000 sweeps of 5 points each against one fit over all the same points (the
#     file without its cycle column): the series grows with its points, not their square;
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

source "$(dirname "$0")/pairs.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A reverse-bias sweep with a little scatter, 1,000,000 rows, as an instrument writes it.
awk 'BEGIN { print "Voltage (V),Capacitance (F)"; n = 1000000
    for (i = 0; i < n; ++i) { v = -5 + 5 * i / n
        printf "%.14f,%.14e\n", v, 1e-10 / sqrt(0.7 - v) * (1 + 1e-4 * sin(i * 0.7)) } }' \
    >"$work/large.csv"
# 60,000 sweeps of 5 points, told apart by a cycle column; and the same points without it.
awk 'BEGIN { print "cycle,V,C"; for (k = 1; k <= 60000; ++k) for (i = 0; i < 5; ++i) {
    v = -2 + 0.5 * i; printf "%d,%g,%.10g\n", k, v, 1e-12 / sqrt(0.7 - v) * (1 + k * 1e-6) } }' \
    >"$work/many.csv"
cut -d, -f2- "$work/many.csv" >"$work/many-as-one.csv"
# The largest file the reader takes, of the smallest rows.
yes '0 1' | head -c 52428800 >"$work/tiny.txt"

# compare NAME -- PROGRAM... -- YARDSTICK...: the pairs' medians and ratios.
compare() {
    local name=$1
    shift
    run_pairs "$pairs" "$@"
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
compare "--each over 60,000 sweeps of 5 points against one fit over all their points" \
    -- "$fit" "$work/many.csv" --permittivity 10 --area 1e-6 --each --csv \
    -- "$fit" "$work/many-as-one.csv" --permittivity 10 --area 1e-6 --csv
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
