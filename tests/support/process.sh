# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell tests: bounded waits on conditions and on child processes.

# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
# Fails when it has not succeeded within SECONDS, the last try made once they are up (with 0,
# COMMAND is tried once).
wait_for() {
    local tenths=$(($1 * 10)) tried
    shift
    for ((tried = 0; ; ++tried)); do
        "$@" && return 0
        ((tried < tenths)) || return 1
        sleep 0.1
    done
}

# has_exited PID: the process has ended (a child not yet reaped counts as ended).
has_exited() {
    local stat state
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    state=${stat##*) }
    [[ ${state:0:1} == Z ]]
}

# print_stacks PID: what each thread of PID is doing, as gdb's backtraces, for the log of a wait
# that ran out: a program that froze shows where. Bounded: gdb gets 60 s to attach and answer.
print_stacks() {
    if ! command -v gdb >/dev/null; then
        echo "No stacks of process $1: gdb is not installed."
        return
    fi
    echo "The stacks of process $1:"
    timeout 60 gdb -p "$1" -batch -ex 'thread apply all bt' </dev/null 2>&1 | grep -E '^(Thread|#)'
}

# wait_exit SECONDS PID: waits for the child PID to end and sets `status` to its exit status.
# A child still running after SECONDS has its stacks printed and is killed, and `status` says so
# in a sentence.
wait_exit() {
    if wait_for "$1" has_exited "$2"; then
        wait "$2"
        status=$?
    else
        print_stacks "$2"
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
