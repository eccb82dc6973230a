#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real executable: one clear line without a display, and exit code 0 however the session
# or the terminal ends it (SIGTERM, SIGHUP, SIGINT).
set -u
program="$1"
support="$(dirname "$0")/../support"
source "$support/check.sh"
source "$support/process.sh"
err=$(mktemp)
# The program's settings of this run alone, as in the other tests of the real program.
config=$(mktemp -d)
export XDG_CONFIG_HOME="$config"
trap 'rm -f "$err"; rm -rf "$config"; kill_own "${pid:-}"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$err"
check "no display: exit status" 1 $?
check "no display: one line" 1 "$(wc -l <"$err")"
check "no display: says so" 1 "$(grep -c 'no graphical display' "$err")"
check "no display: names a command that works as printed" 1 \
    "$(grep -cF "'xvfb-run -a $(readlink -f "$program")'" "$err")"

for signal in TERM HUP INT; do
    number=$(kill -l "$signal")
    env QT_QPA_PLATFORM=offscreen "$program" 2>/dev/null &
    pid=$!
    # The signal is sent once the program has said it will take it, not before.
    if wait_for 30 handles_signal "$pid" "$number"; then
        kill "-$signal" "$pid"
        wait_exit 20 "$pid"
    else
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
        status="no handler for SIG$signal within 30 s"
    fi
    check "SIG$signal: exit status" 0 "$status"
done

finish
