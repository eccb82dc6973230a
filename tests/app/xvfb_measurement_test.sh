#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measurements opened from the real context menu of the real window, on a virtual display of
# this test's own, as a user does it:
#   1. the open dialog lists /proc without hanging, and /proc/uptime gives one error box;
#   2. a FIFO gives one error box at once;
#   3. a read held for as long as the test needs (held_reads.cpp, preloaded), cancelled from its
#      progress as soon as that shows, leaves the window as it was;
#   4. a CSV of 1,000,000 rows opens with the analysis panel shown (screenshot
#      schottky-cv-large-measurement.png);
#   4b. a report of it is saved from the chart's menu through the real dialog;
#   5. the panel closes as from its frame, and the program quits from its menu with exit code 0
#      and nothing on standard error;
#   6. `schottky-cv FILE` opens the file with the panel shown, as a file manager starts it;
#   7. SIGTERM ends the program promptly while a read does not return.
# Between the steps the window must take the next right click: it never stopped answering.
# Every wait is for a condition and has a bound; a step that does not happen fails the check
# that names it, and the log shows the program's windows and the stacks of its threads.
set -u
program="$1" x11_send="$2" out_dir="$3" held_reads="$4"
support="$(dirname "$0")/../support"
source "$support/check.sh"
source "$support/process.sh"
source "$support/xvfb.sh"
source "$support/program_window.sh"

work=$(mktemp -d)
# The program's settings (its recent files) of this run alone: neither another test's nor the
# user's, and no lock another run may hold.
export XDG_CONFIG_HOME="$work/config"
trap 'kill_own "${pid:-}" "${xvfb_pid:-}"; rm -rf "$work"' EXIT
start_private_xvfb "$work" || exit 1
# The screen at each step that did not come, beside the screenshot of a run that passed.
failure_shots="$out_dir/schottky-cv-measurement-failure"
rm -f "$failure_shots"-*.png

# A reverse-bias sweep of 1,000,000 rows (37 MiB), a small file whose reads are held while the
# flag file exists, and a FIFO.
awk 'BEGIN { print "Voltage (V),Capacitance (F)"; n = 1000000
    for (i = 0; i < n; ++i) { v = -5 + 5 * i / n
        printf "%.14f,%.14e\n", v, 1e-10 / sqrt(0.7 - v) * (1 + 1e-4 * sin(i * 0.7)) } }' \
    >"$work/large.csv"
yes '0 1' | head -c 4096 >"$work/held.txt"
touch "$work/hold"
sweep_csv() { awk 'BEGIN { print "V,C"; for (i = 0; i <= 50; ++i) { v = -5 + 0.1 * i
    printf "%.3f,%.10e\n", v, 1e-10 / sqrt(0.7 - v) } }'; }
mkfifo "$work/fifo"

named_windows() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null; }
named_window() { named_windows "$1" | head -1; }
shown() { [[ -n $(named_window "$1") ]]; }
gone() { [[ -z $(named_window "$1") ]]; }
only_the_window_left() { [[ $(program_windows) -eq 1 ]]; }

# open_dialog: 測定データを開く… from the C–V chart's menu, the sixth entry that can be chosen
# after a run; waits for the dialog. The window must be alone first: a right click and keys
# meant for the chart's menu would otherwise reach what was left open (an open dialog's own
# menu, with 削除 among its entries).
menu_open() { [[ $(program_windows) -gt $windows_before ]]; }
open_dialog() {
    expect "the window is alone before its menu is opened" 10 only_the_window_left ||
        { finish; exit 1; }
    windows_before=$(program_windows)
    right_click_at 420 $((menu_height + 120))
    expect "the chart's menu opens" 10 menu_open
    xdotool key Down Down Down Down Down Down Return
    # Each later step needs the dialog: without it they would only wait out their bounds.
    expect "the open dialog shows from the chart's menu" 10 shown '^測定データを開く$' ||
        { finish; exit 1; }
}

# focus WINDOW: gives WINDOW the keyboard, as a click on it would, and waits until it has it:
# on a busy machine a new window is mapped well before it takes the keys typed at it.
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
focus() {
    timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null
    expect "window $1 ('$(xdotool getwindowname "$1" 2>/dev/null)') takes the keyboard" 10 \
        has_focus "$1"
}

# type_in_dialog TEXT: types TEXT into the open dialog's file name field and presses Enter.
type_in_dialog() {
    focus "$(named_window '^測定データを開く$')"
    xdotool type --delay 5 "$1"
    xdotool key Return
}

# The error box in the dialog's place: the dialog gone, and one window named as the program.
# The dialog's list of completions is a window without a title of its own, which goes by the
# program's name too. It comes and goes while the dialog still reads the typed path, and on a
# busy machine, with many folders in /tmp to complete from, that goes on well after the Enter
# has been sent: a box is taken for shown only once the dialog, and with it the list, is gone.
box_in_dialogs_place() {
    gone '^測定データを開く$' && [[ $(named_windows '^schottky-cv$' | wc -l) -eq 1 ]]
}

# error_box_once WHAT: one error box has come in the dialog's place, named by the program; Enter
# closes it and the window is alone again.
error_box_once() {
    expect "$1: one error box in the dialog's place" 20 box_in_dialogs_place || return 1
    screenshot "$work/error.png"
    focus "$(named_window '^schottky-cv$')"
    xdotool key Return
    expect "$1: the box closes and the window is alone" 10 only_the_window_left
}

# The window's listing and charts, below its buttons (whose focus may move).
results_image() {
    import -window "$window" -crop "$((WIDTH))x$((HEIGHT - menu_height - 200))+0+$((menu_height + 200))" \
        "$1" 2>/dev/null
}

start env LD_PRELOAD="$held_reads" HELD_READS_FILE="$work/held.txt" \
    HELD_READS_FLAG="$work/hold" "$program"
check "window shown and painted within 30 s" 1 "$([[ -n $window ]] && window_painted && echo 1)"
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_height=$((HEIGHT - 547))
curves_drawn() { screenshot "$work/run.png" && [[ $(count_red_pixels "$work/run.png") -gt 200 ]]; }
for _ in 1 2 3; do
    click_at 27 $((menu_height / 2))    # 仮入力
    click_at 61 $((menu_height + 172))  # 実行
    wait_for 10 curves_drawn && break
done
check "sample run draws red curves" 1 "$(curves_drawn && echo 1)"

# 1: /proc in the open dialog.
open_dialog
type_in_dialog /proc
# The dialog goes into the folder and stays; it takes the next name typed at once. A file of
# /proc that no other reader can make wait: it says it is empty and is not.
type_in_dialog /proc/uptime
error_box_once /proc/uptime

# 2: a FIFO.
open_dialog
type_in_dialog "$work/fifo"
error_box_once "a FIFO"

# 3: cancelled while it reads: the read waits until the flag goes.
results_image "$work/before.png"
open_dialog
type_in_dialog "$work/held.txt"
expect "the progress of a long read shows" 60 shown '^測定データを読み込んでいます'
focus "$(named_window '^測定データを読み込んでいます')"
xdotool key Escape
expect "中止 leaves the window alone, with no panel or question" 30 only_the_window_left
results_image "$work/after.png"
check "中止 leaves the listing and the charts as they were" 0 \
    "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)"
rm -f "$work/hold"  # the abandoned read ends, and its result is dropped

# 4: a million rows, read, fitted and shown.
open_dialog
type_in_dialog "$work/large.csv"
expect "a 10⁶-row file opens with the panel shown" 60 shown '^測定データの解析$'
expect "the progress goes once the file is shown" 30 gone '^測定データを読み込んでいます'
screenshot "$out_dir/schottky-cv-large-measurement.png"

# 4b: a report of it, from the chart's menu: the eleventh entry that can be chosen (測定データを
# 開く… is the sixth, then 閉じる, パネル, 測定データを保存…, 解析を保存…, レポートを保存…).
focus "$window"
windows_before=$(program_windows)
right_click_at 420 $((menu_height + 120))
expect "the chart's menu opens over the measurement" 10 menu_open
xdotool key Down Down Down Down Down Down Down Down Down Down Down Return
# What the report is of is asked first: a sample, who measured it, a note.
expect "the report asks what it is of" 10 shown '^レポートの見出し$'
focus "$(named_window '^レポートの見出し$')"
xdotool type --delay 5 "sample 7"
xdotool key Return
expect "the report's save dialog shows from the chart's menu" 10 shown '^レポートを保存$'
focus "$(named_window '^レポートを保存$')"
xdotool type --delay 5 "$work/report.pdf"
xdotool key Return
report_written() { [[ -s $work/report.pdf ]] && head -c 5 "$work/report.pdf" | grep -q '%PDF-'; }
expect "the report is written as a PDF" 60 report_written
check "the report names the sample typed" 1 \
    "$(pdftotext "$work/report.pdf" - | grep -c 'sample 7' | awk '{ print ($1 > 0) }')"

# 5: the panel closed, quit from the menu.
"$x11_send" close "$(named_window '^測定データの解析$')"
expect "the panel closes from its frame" 10 only_the_window_left
send_until_exit "quit from the menu" click_at 75 $((menu_height / 2))  # 終わり
check "nothing reported on standard error" "" "$(grep -v XDG_RUNTIME_DIR "$work/stderr")"

# 6: a file named on the command line.
sweep_csv >"$work/named.csv"
start "$program" "$work/named.csv"
expect "a file named on the command line opens with the panel shown" 60 shown '^測定データの解析$'
send_until_exit "ended by SIGTERM after a named file" kill -TERM "$pid"
check "still nothing reported on standard error" "" "$(grep -v XDG_RUNTIME_DIR "$work/stderr")"

# 7: SIGTERM while a read is held: the program ends promptly all the same, with code 0.
touch "$work/hold"
start env LD_PRELOAD="$held_reads" HELD_READS_FILE="$work/held.txt" \
    HELD_READS_FLAG="$work/hold" "$program" "$work/held.txt"
expect "a held read shows its progress" 60 shown '^測定データを読み込んでいます'
kill -TERM "$pid"
wait_exit 20 "$pid"
check "ended by SIGTERM during a read that does not return" 0 "$status"
rm -f "$work/hold"

finish
