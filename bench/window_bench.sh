#!/bin/bash
# Start-up, idle and in-process figures of the real window against a bare Qt window, on a
# virtual display of its own.   bench/window_bench.sh [BUILD_DIR]
set -eu
build="${1:-build/default}"
program="$build/app/schottky-cv"
bare="$build/bench/bare_window"
runs=21

source "$(dirname "$0")/../tests/support/xvfb.sh"
work=$(mktemp -d)
trap 'kill ${xvfb_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
start_private_xvfb "$work"

median_startup_ms() {  # the executable to its first painted window and out again
    local times=()
    for _ in $(seq $runs); do
        local start end
        start=$(date +%s%N)
        SCHOTTKY_CV_QUIT_AFTER_FIRST_PAINT=1 "$1" 2>/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v n=$runs 'NR == int(n / 2) + 1 { printf "%.1f", $1 / 1000 }'
}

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

resident_kib() {  # resident size once the window has painted
    "$1" 2>/dev/null &
    local pid=$!
    sleep 3
    awk '/^VmRSS/ { print $2 }' /proc/$pid/status
    kill -TERM $pid
    wait $pid 2>/dev/null || true
}

program_ms=$(median_startup_ms "$program")
bare_ms=$(median_startup_ms "$bare")
echo "start-up to first paint and out, median of $runs (ms): schottky-cv $program_ms, bare window $bare_ms," \
    "ratio $(awk -v a="$program_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')"
echo "resident size after start-up (KiB): schottky-cv $(resident_kib "$program"), bare window $(resident_kib "$bare")"
echo "idle for 10 s: schottky-cv $(idle_figures "$program"); bare window $(idle_figures "$bare")"
"$build/bench/gui_bench" latency 2>/dev/null
"$build/bench/gui_bench" memory 2>/dev/null
