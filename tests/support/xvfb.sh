# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests and benchmarks that need a real X server: a private Xvfb.

# start_private_xvfb FOLDER [SCREEN]: starts Xvfb on a display number it picks itself, waits
# until it accepts clients, exports DISPLAY and sets `xvfb_pid`. The caller kills it.
# Fails with a sentence when the server has not started within 20 s.
# Keys do not repeat (-r): a key pressed by xdotool is typed once, however long a busy machine
# keeps the server from hearing of its release; with repeats, a press that outlasted the repeat
# delay would type its character twice into a path.
start_private_xvfb() {
    local folder=$1 screen=${2:-1024x768x24}
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -r 3>"$folder/display" \
        2>"$folder/xvfb.log" &
    xvfb_pid=$!
    # Xvfb writes the display number once it accepts connections.
    for _ in $(seq 200); do
        [[ -s "$folder/display" ]] && break
        sleep 0.1
    done
    if [[ ! -s "$folder/display" ]]; then
        echo "Xvfb did not start within 20 s: $(tail -3 "$folder/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=":$(head -1 "$folder/display")"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
