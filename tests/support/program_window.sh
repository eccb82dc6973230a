# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that drive the real window under a private Xvfb (tests/support/xvfb.sh):
# start it, click in it, look at it. They expect `work` (a scratch folder) and the helpers of
# tests/support/check.sh and tests/support/process.sh; `start` sets `pid` and `window`.

screenshot() { import -window root "$1" 2>/dev/null; }

count_red_pixels() {
    convert "$1" -fuzz 25% -transparent red -alpha extract -negate \
        -format "%[fx:round(mean*w*h)]" info:
}

# The virtual screen is black until the window's grey client area has been painted on it.
window_painted() {
    screenshot "$work/painted.png" &&
        [[ $(convert "$work/painted.png" -format "%[fx:mean > 0.2 ? 1 : 0]" info:) == 1 ]]
}

# start PROGRAM: runs PROGRAM and waits (bounded) until its window is visible and painted.
start() {
    "$@" 2>>"$work/stderr" &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
    wait_for 30 window_painted
}

click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
right_click_at() { xdotool mousemove --window "$window" "$1" "$2" click 3; }

# The program's visible windows: the main window, its menus, dialogs and panels.
program_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# The program's visible windows by id and name, one a line, for the log. A window without a
# title of its own (a menu, a field's list of completions) goes by the program's name.
list_program_windows() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)'"
    done
}

# expect WHAT SECONDS CONDITION...: waits up to SECONDS for CONDITION and counts the check WHAT.
# Where it did not come, the log shows the program's windows and, once for each run of the
# program, the stacks of its threads, taken before anything ends it: what a frozen window waits
# for, or where a slow one is. With `failure_shots` set, the screen is kept as well, in
# "$failure_shots-N.png" after the check's number.
expect() {
    local what=$1 seconds=$2 came=""
    shift 2
    wait_for "$seconds" "$@" && came=1
    check "$what" 1 "$came" && return 0
    echo "  It did not come within $seconds s. The program's visible windows:"
    list_program_windows
    if [[ -n ${failure_shots:-} ]]; then
        screenshot "$failure_shots-$checks.png"
        echo "  The screen then: $failure_shots-$checks.png"
    fi
    if [[ ${stacks_shown_of:-} != "$pid" ]]; then
        stacks_shown_of=$pid
        print_stacks "$pid"
    fi
    return 1
}

# send_until_exit WHAT SENDER...: sends a close request with SENDER until the program ends
# (three tries, ten seconds each: a request can race the window's start) and checks the exit.
send_until_exit() {
    local what=$1
    shift
    for _ in 1 2 3; do
        "$@"
        wait_for 10 has_exited "$pid" && break
    done
    wait_exit 1 "$pid"
    check "$what: exit status" 0 "$status"
}
