#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real window, on a virtual display of this test's own:
#   1. it shows a window titled "Form1" (screenshot schottky-cv-start.png);
#   2. a test-automation request reaches the automation library beside the program, and a
#      request of another type does not;
#   3. closing the window as the frame's close button does ends it with exit code 0;
#   4. menu 仮入力, then 実行, plots red curves (screenshot schottky-cv-sample-run.png);
#   5. a right click on the C–V chart opens its context menu (screenshot
#      schottky-cv-context-menu.png), and its データをコピー puts the run on the clipboard;
#   6. menu 終わり ends it with exit code 0.
# Every wait is for a condition and has a bound; a step that does not happen fails the check
# that names it.
set -u
program="$1" x11_send="$2" probe="$3" out_dir="$4"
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

# The program and the automation library in a folder of their own.
cp "$program" "$work/schottky-cv"
cp "$probe" "$work/vcltest3.dll"
chmod 755 "$work/schottky-cv" "$work/vcltest3.dll"
export AUTOMATION_PROBE_LOG="$work/automation_calls.log"

automation_log() { cat "$AUTOMATION_PROBE_LOG" 2>/dev/null; }
automation_reached() { grep -q ' expected$' "$AUTOMATION_PROBE_LOG" 2>/dev/null; }

curves_drawn() {
    screenshot "$out_dir/schottky-cv-sample-run.png" &&
        [[ $(count_red_pixels "$out_dir/schottky-cv-sample-run.png") -gt 200 ]]
}

# 1-3: start, automation requests, close from the frame.
start "$work/schottky-cv"
check "window shown and painted within 30 s" 1 "$([[ -n $window ]] && window_painted && echo 1)"
check "window titled Form1" "Form1" "$(xdotool getwindowname "$window" 2>/dev/null)"
screenshot "$out_dir/schottky-cv-start.png"
check "start screenshot has no curve" 0 "$(count_red_pixels "$out_dir/schottky-cv-start.png")"
# Each send returns once the server has the message, and the program takes them in order:
# when the second has reached the library, the first has been dealt with.
"$x11_send" message "$window" _SOME_OTHER_TAG unexpected
"$x11_send" message "$window" _SCHOTTKY_CV_TEST_AUTOMATION expected
wait_for 20 automation_reached
check "only the automation request reached the library" "20 expected" "$(automation_log)"
send_until_exit "close from the frame" "$x11_send" close "$window"

# 4: sample input, run, quit from the menu.
start "$work/schottky-cv"
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_height=$((HEIGHT - 547))
for _ in 1 2 3; do
    click_at 27 $((menu_height / 2))         # 仮入力
    click_at 61 $((menu_height + 172))       # 実行
    wait_for 10 curves_drawn && break
done
check "sample run draws red curves" 1 "$(curves_drawn && echo 1)"

# 5: the chart's context menu, driven by the keyboard as a user may.
menu_open() { [[ $(program_windows) -gt $windows_before ]]; }
clipboard_has_the_run() {
    [[ $(timeout 5 xclip -o -selection clipboard 2>/dev/null | wc -l) -eq 52 ]]
}
windows_before=$(program_windows)
right_click_at 420 $((menu_height + 120))  # inside Chart1
wait_for 10 menu_open
check "right click opens the chart's menu" 1 "$(menu_open && echo 1)"
screenshot "$out_dir/schottky-cv-context-menu.png"
xdotool key Down Down Down Down Return  # the fourth entry: データをコピー
wait_for 10 clipboard_has_the_run
check "データをコピー puts a header and 51 rows on the clipboard" \
    "V	C	InverseSquare 52" \
    "$(timeout 5 xclip -o -selection clipboard | head -1) $(timeout 5 xclip -o -selection clipboard | wc -l)"
send_until_exit "quit from the menu" click_at 75 $((menu_height / 2))  # 終わり
check "nothing reported on standard error" "" "$(grep -v XDG_RUNTIME_DIR "$work/stderr")"

finish
