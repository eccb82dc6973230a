#!/bin/bash
# The real program in a real window, on a virtual display of this test's own:
#   1. it shows a window titled "Form1" (screenshot schottky-cv-start.png);
#   2. a test-automation request reaches the automation library beside the program, and a
#      request of another type does not;
#   3. closing the window as the frame's close button does ends it with exit code 0;
#   4. menu 仮入力, then 実行, plots red curves (screenshot schottky-cv-sample-run.png), and
#      menu 終わり ends it with exit code 0.
set -u
program="$1" x11_send="$2" probe="$3" out_dir="$4"
source "$(dirname "$0")/../support/check.sh"

work=$(mktemp -d)
displayfile="$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [[ -s $displayfile ]] && break
    sleep 0.1
done
export DISPLAY=":$(head -1 "$displayfile")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# The program and the automation library in a folder of their own.
cp "$program" "$work/schottky-cv"
cp "$probe" "$work/vcltest3.dll"
chmod 755 "$work/schottky-cv" "$work/vcltest3.dll"

# wait_for TENTHS COMMAND...: polls COMMAND until it succeeds or TENTHS tenths of a second pass.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

start() {
    "$work/schottky-cv" 2>"$work/stderr" &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
    sleep 1  # let the first paint finish
}

automation_calls() { wc -l <"$work/automation_calls.log" 2>/dev/null || echo 0; }
automation_called() { [[ $(automation_calls) -ge 1 ]]; }

curves_drawn() {
    import -window root "$out_dir/schottky-cv-sample-run.png"
    [[ $(count_red_pixels "$out_dir/schottky-cv-sample-run.png") -gt 200 ]]
}

count_red_pixels() {
    convert "$1" -fuzz 25% -transparent red -alpha extract -negate \
        -format "%[fx:round(mean*w*h)]" info:
}

# 1-3: start, automation request, close from the frame.
start
check "window titled Form1" "Form1" "$(xdotool getwindowname "$window" 2>/dev/null)"
import -window root "$out_dir/schottky-cv-start.png"
check "start screenshot has no curve" 0 "$(count_red_pixels "$out_dir/schottky-cv-start.png")"
"$x11_send" message "$window" _SOME_OTHER_TAG
"$x11_send" message "$window" _SCHOTTKY_CV_TEST_AUTOMATION
wait_for 50 automation_called
sleep 0.3
check "automation request reached the library once" 1 "$(automation_calls)"
"$x11_send" close "$window"
timeout 20 tail --pid=$pid -f /dev/null
wait $pid
check "close from the frame: exit status" 0 $?

# 4: sample input, run, quit from the menu.
start
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_height=$((HEIGHT - 547))
xdotool mousemove --window "$window" 27 $((menu_height / 2)) click 1   # 仮入力
sleep 0.5
xdotool mousemove --window "$window" 61 $((menu_height + 172)) click 1  # 実行
wait_for 100 curves_drawn
red=$(count_red_pixels "$out_dir/schottky-cv-sample-run.png")
check "sample run draws red curves" 1 "$((red > 200))"
xdotool mousemove --window "$window" 75 $((menu_height / 2)) click 1   # 終わり
timeout 20 tail --pid=$pid -f /dev/null
wait $pid
check "quit from the menu: exit status" 0 $?
check "nothing reported on standard error" "" "$(grep -v XDG_RUNTIME_DIR "$work/stderr")"

finish
