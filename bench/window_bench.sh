#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window against a bare Qt window (bench/bare_window.cpp), on the offscreen platform
# and on a virtual X display of its own:   bench/window_bench.sh [BUILD_DIR] [PAIRS]
#   - start-up to the first painted window and out, and the peak resident size, measured in
#     alternating pairs (program, bare, program, bare, ...) so that a change in the machine's
#     load falls on both; each ratio's median, minimum and maximum over the pairs;
#   - idle CPU and wake-ups over 10 s, and the in-process run latency and memory.
set -eu
build="${1:-build/default}"
pairs="${2:-21}"
program="$build/app/schottky-cv"
bare="$build/bench/bare_window"
measured="$build/bench/run_measured"

source "$(dirname "$0")/../tests/support/process.sh"
source "$(dirname "$0")/../tests/support/xvfb.sh"
source "$(dirname "$0")/pairs.sh"
work=$(mktemp -d)
trap 'kill_own "${xvfb_pid:-}"; rm -rf "$work"' EXIT
start_private_xvfb "$work"

# compare PLATFORM: the start-up and peak-memory ratios of the two programs on PLATFORM.
compare() {
    local platform=$1
    local quit=(env SCHOTTKY_CV_QUIT_AFTER_FIRST_PAINT=1 QT_QPA_PLATFORM="$platform")
    run_pairs "$pairs" -- "${quit[@]}" "$program" -- "${quit[@]}" "$bare"
    echo "$platform, $pairs pairs: schottky-cv $(median_of 1 1000) ms, $(median_of 2 1) KiB;" \
        "bare window $(median_of 3 1000) ms, $(median_of 4 1) KiB"
    echo "  start-up ratio  $(ratio_summary "$work/time")"
    echo "  peak RSS ratio  $(ratio_summary "$work/memory")"
}

compare offscreen
compare xcb

idle_figures() {  # CPU ticks and context switches over 10 s with the window open, untouched
    "$1" 2>/dev/null &
    local pid=$!
    sleep 3
    local before_cpu before_switches after_cpu after_switches
    before_cpu=$(awk '{ print $14 + $15 }' /proc/$pid/stat)
    before_switches=$(awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v + n }' /proc/$pid/status)
    sleep 10
    after_cpu=$(awk '{ print $14 + $15 }' /proc/$pid/stat)
    after_switches=$(awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v + n }' /proc/$pid/status)
    kill -TERM $pid
    wait $pid 2>/dev/null || true
    echo "$((after_cpu - before_cpu)) CPU ticks, $((after_switches - before_switches)) wake-ups"
}

echo "idle for 10 s: schottky-cv $(idle_figures "$program"); bare window $(idle_figures "$bare")"
"$build/bench/gui_bench" latency 2>/dev/null
"$build/bench/gui_bench" memory 2>/dev/null
