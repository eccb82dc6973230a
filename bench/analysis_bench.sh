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
#   - the same at 10,000,000 rows (390 MB), where the memory of the rows kept counts;
#   - --each over 60,000 and 600,000 sweeps of 5 points each against one fit over all the same
#     points (the file without its cycle column): a series costs what its points cost;
#   - a report beside the fit, against the fit alone: of 1,000,000 rows, and of 2,000 sweeps;
#   - 10,000 files of 100 points each on every core, against one core, and against the same
#     points in one file of 10,000 sweeps told apart by a column;
#   - the window opening the large CSV, a 50 MB file of 13 million tiny rows, 60,000 sweeps, the
#     19-file temperature series, the 41-sweep file and the 11-frequency MOS file
#     (analysis_gui_bench, offscreen).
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
# The same sweep of 10,000,000 rows.
awk 'BEGIN { print "Voltage (V),Capacitance (F)"; n = 10000000
    for (i = 0; i < n; ++i) { v = -5 + 5 * i / n
        printf "%.14f,%.14e\n", v, 1e-10 / sqrt(0.7 - v) * (1 + 1e-4 * sin(i * 0.7)) } }' \
    >"$work/huge.csv"
# Sweeps of 5 points, told apart by a cycle column; and the same points without it.
for sweeps in 60000 600000; do
    awk -v n="$sweeps" 'BEGIN { print "cycle,V,C"; for (k = 1; k <= n; ++k) for (i = 0; i < 5; ++i) {
        v = -2 + 0.5 * i; printf "%d,%g,%.10g\n", k, v, 1e-12 / sqrt(0.7 - v) * (1 + k * 1e-7) } }' \
        >"$work/many-$sweeps.csv"
    cut -d, -f2- "$work/many-$sweeps.csv" >"$work/many-$sweeps-as-one.csv"
done
# 2,000 sweeps of 20 points, for a report's table of as many rows.
awk 'BEGIN { print "cycle,V,C"; for (k = 1; k <= 2000; ++k) for (i = 0; i < 20; ++i) {
    v = -2 + 0.1 * i; printf "%d,%g,%.10g\n", k, v, 1e-12 / sqrt(0.7 - v) * (1 + k * 1e-5) } }' \
    >"$work/report-2000.csv"
# 10,000 files of 100 points, and the same points in one file keyed by the file's number.
mkdir "$work/batch"
awk -v folder="$work/batch" 'BEGIN { print "file,V,C" > (folder "-as-one.csv")
    for (f = 1; f <= 10000; ++f) { name = sprintf("%s/f%05d.csv", folder, f); print "V,C" > name
        for (i = 0; i < 100; ++i) { v = -5 + 0.05 * i; c = 1e-10 / sqrt(0.7 - v) * (1 + f * 1e-7)
            printf "%g,%.10g\n", v, c > name; printf "%d,%g,%.10g\n", f, v, c > (folder "-as-one.csv") }
        close(name) } }'
# 50 MB of the smallest rows.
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
compare "fit of 10,000,000 rows against fit_floor" \
    -- "$fit" "$work/huge.csv" --permittivity 11.7 --area 1e-6 \
    -- "$floor" "$work/huge.csv"

hematite="$data/speis_hematite_mott_schottky/Hem1_EIS_dark.mpt"
ec=(--permittivity 80 --area 1cm2 --column "Cs/µF" --convention electrochemical)
compare "--each over 41 sweeps against one sweep's fit" \
    -- "$fit" "$hematite" "${ec[@]}" --each \
    -- "$fit" "$hematite" "${ec[@]}" --select "freq/Hz=1000"
for sweeps in 60000 600000; do
    compare "--each over $sweeps sweeps of 5 points against one fit over all their points" \
        -- "$fit" "$work/many-$sweeps.csv" --permittivity 10 --area 1e-6 --each --csv \
        -- "$fit" "$work/many-$sweeps-as-one.csv" --permittivity 10 --area 1e-6 --csv
done
compare "a report of 1,000,000 rows against the fit alone" \
    -- "$fit" "$work/large.csv" --permittivity 11.7 --area 1e-6 --report "$work/large.pdf" \
    -- "$fit" "$work/large.csv" --permittivity 11.7 --area 1e-6
compare "a report of 2,000 sweeps against --each alone" \
    -- "$fit" "$work/report-2000.csv" --permittivity 11.7 --area 1e-6 --each --csv \
    --report "$work/report-2000.pdf" \
    -- "$fit" "$work/report-2000.csv" --permittivity 11.7 --area 1e-6 --each --csv
compare "10,000 files of 100 points on every core against one core" \
    -- "$fit" "$work"/batch/*.csv --permittivity 10 --area 1e-6 --csv \
    -- taskset -c 0 "$fit" "$work"/batch/*.csv --permittivity 10 --area 1e-6 --csv
compare "10,000 files of 100 points against the same points in one file" \
    -- "$fit" "$work"/batch/*.csv --permittivity 10 --area 1e-6 --csv \
    -- "$fit" "$work/batch-as-one.csv" --permittivity 10 --area 1e-6 --each file --csv
"$build/bench/measurement_bench" --benchmark_filter='EachSweepAsASeries|ReadOnceAndFitEachSweep' \
    2>/dev/null | grep -E '^(EachSweep|ReadOnce)'

window() {
    echo "window, $1:"
    shift
    QT_QPA_PLATFORM=offscreen "$build/bench/analysis_gui_bench" "$@" 2>/dev/null | sed 's/^/  /'
}
window "a CSV of 1,000,000 rows" "$work/large.csv"
window "50 MB of rows '0 1'" "$work/tiny.txt"
window "60,000 sweeps of 5 points" "$work/many-60000.csv"
window "19 files of a temperature series" "$data"/grapa_CIGS_CV_Tseries/*.txt
window "a file of 41 sweeps" "$hematite"
window "a file of 11 sweeps" "$data/dit_calculation_MOS_multifreq/example.txt"
