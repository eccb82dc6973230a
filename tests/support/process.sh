# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell tests: bounded waits on conditions and on child processes.

# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
# Fails when it has not succeeded within SECONDS.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# has_exited PID: the process has ended (a child not yet reaped counts as ended).
has_exited() {
    local stat state
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    state=${stat##*) }
    [[ ${state:0:1} == Z ]]
}

# wait_exit SECONDS PID: waits for the child PID to end and sets `status` to its exit status.
# A child still running after SECONDS is killed, and `status` says so in a sentence.
wait_exit() {
    if wait_for "$1" has_exited "$2"; then
        wait "$2"
        status=$?
    else
        kill -KILL "$2" 2>/dev/null
        wait "$2" 2>/dev/null
        status="still running after $1 s"
    fi
}

# kill_own PID...: sends SIGTERM to each PID that is still a running child of this shell. A child
# already reaped has freed its PID for any process of the machine to take: an exit trap that
# killed it by number could end another test's program.
kill_own() {
    local pid stat rest parent
    for pid in "$@"; do
        [[ -n $pid ]] || continue
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
        rest=${stat##*) }
        read -r _ parent _ <<<"$rest"
        [[ $parent == "$$" && ${rest:0:1} != Z ]] && kill "$pid" 2>/dev/null
    done
    return 0
}

# handles_signal PID SIGNAL_NUMBER: the process has installed a handler for the signal.
handles_signal() {
    local mask
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
    [[ -n $mask ]] && (((0x$mask >> ($2 - 1)) & 1))
}
