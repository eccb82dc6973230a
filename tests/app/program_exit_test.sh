#!/bin/bash
# The real executable: one clear line without a display, exit code 0 when the session ends.
set -u
program="$1"
source "$(dirname "$0")/../support/check.sh"
err=$(mktemp)
trap 'rm -f "$err"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$err"
check "no display: exit status" 1 $?
check "no display: one line" 1 "$(wc -l <"$err")"
check "no display: says so" 1 "$(grep -c 'no graphical display' "$err")"

env QT_QPA_PLATFORM=offscreen "$program" 2>/dev/null &
pid=$!
sleep 2
check "still running" 0 "$(kill -0 $pid 2>/dev/null; echo $?)"
kill -TERM $pid
wait $pid
check "session end: exit status" 0 $?

finish
