# The desktop check's helpers: the virtual display with its window manager and accessibility bus,
# waiting for windows and message boxes, reading a box's text, keys, clicks on controls found by
# their accessible names, screenshots. Sourced by scripts/desktop-check.sh, which sets `work`
# (the run's folder), `shots` (its screenshot folder), `bin` (the build folder) and the array
# `started` (every process it starts, ended by its id on the way out), `scale` (the
# QT_SCALE_FACTOR of the flows that run) and `language` ("ja" while the flows run on a Japanese
# desktop, else empty).

desktop_dir=$(dirname "${BASH_SOURCE[0]}")
readonly screen_width=1280 screen_height=800

fail() {
    failed=1
    echo "desktop-check: FAILED: $*" >&2
    screenshot "failure" || true
    exit 1
}
step() { echo "desktop-check: [${SECONDS}s] $*"; }
# The text the programs show for the English text $1 in the flows' language: its Japanese
# translation from the catalogue on a Japanese desktop, else (and for the texts every language
# shares, as the caption RX5Uty) itself. Controls are found by their English accessible names in
# both.
shown() {
    if [[ "${language:-}" != ja ]] ||
        ! "$desktop_dir/shown_text.py" "$desktop_dir/../../translations/rx5_ja.ts" "$1" 2>/dev/null; then
        printf '%s\n' "$1"
    fi
}
screenshot() {
    [[ -n "${DISPLAY:-}" ]] && xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$1.png"
}

# --- the display, the window manager, the accessibility bus ----------------------------------

# Waits at most 5 seconds until the command given succeeds.
wait_for() {
    for _ in $(seq 50); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

start_desktop() {
    Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset \
        3>"$work/display" 2>"$work/xvfb.log" &
    started+=($!)
    wait_for test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
    wait_for xdpyinfo || fail "Xvfb does not answer"

    mkdir -p "$work/icewm"
    printf 'ShowTaskBar=0\n' >"$work/icewm/preferences"
    ICEWM_PRIVCFG=$work/icewm icewm >"$work/icewm.log" 2>&1 &
    started+=($!)
    wait_for window_manager_running || fail "IceWM did not start"

    export QT_QPA_PLATFORM=xcb
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime

    # A session bus of the run's own, and on it the accessibility bus, started before the
    # programs: Qt joins the accessibility bus only when it is already there. Through it the
    # check finds the programs' controls by their accessible names.
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" 2>"$work/dbus.log" &
    started+=($!)
    wait_for test -s "$work/bus" || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null || fail "the accessibility bus did not start"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# --- windows ---------------------------------------------------------------------------------

# The id of a mapped window of process $1 whose title matches the regular expression $2, waiting
# at most $3 seconds (default 10) for it. (xdotool's --pid also lets windows without a process id
# through, and its --name looks at more than the title.)
wait_window() {
    local id
    for _ in $(seq $((${3:-10} * 10))); do
        for id in $(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do
            if [[ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null)" == *"= $1" &&
                "$(xdotool getwindowname "$id")" =~ $2 ]]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# Waits at most 5 seconds until process $1 has ended.
ended() {
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Waits at most $2 seconds (default 10) until window $1 is no longer shown.
wait_gone() {
    for _ in $(seq $((${2:-10} * 10))); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    return 1
}

# A picture of window $1 (its client area: Xvfb's root picture misses the content of every
# window of a program but its first) as $2.png in the run's folder.
window_shot() {
    sleep 0.5  # the last change painted
    xwd -id "$1" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$2.png"
}

# "left top width height" of the frame around client window $1, in screen pixels.
frame_rect() {
    local info left right top bottom x y w h
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//')
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# The whole frame of window $1 ($2 names it) must lie on the screen; with $3, centred over the
# frame of window $3 where the screen has room for that (to within 16 pixels: the window manager
# centres a window over the one it belongs to by its own rounding).
expect_on_screen() {
    local x y w h px py pw ph
    read -r x y w h < <(frame_rect "$1")
    ((x >= 0 && y >= 0 && x + w <= screen_width && y + h <= screen_height)) ||
        fail "$2 ($x, $y, ${w}x$h) is not whole on the ${screen_width}x$screen_height screen"
    if [[ -n "${3:-}" ]]; then
        read -r px py pw ph < <(frame_rect "$3")
        local cx=$((px + (pw - w) / 2)) cy=$((py + (ph - h) / 2))
        local dx=$((x - cx)) dy=$((y - cy))
        ((cx < 0 || cy < 0 || cx + w > screen_width || cy + h > screen_height ||
            (dx * dx <= 256 && dy * dy <= 256))) || fail "$2 is not centred over its window"
    fi
}

# --- keys and clicks -------------------------------------------------------------------------

# Types $1 as key presses into the window that has the keyboard focus.
type_keys() {
    xdotool type --delay 30 "$1"
    sleep 0.2
}

press() {
    xdotool key --delay 50 "$@"
    sleep 0.2
}

# The screen point "x y" at the centre of the shown control of process $1 named $2 (further
# names: one inside the other; "@N": row N of a list), as the accessibility bus places it. Qt
# gives the places in its own pixels, which the scale factor makes larger on the screen.
control_centre() {
    local x y w h
    read -r x y w h < <("$desktop_dir/find_control.py" "$@") || return 1
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v s="$scale" \
        'BEGIN { printf "%d %d\n", (x + w / 2) * s, (y + h / 2) * s }'
}

# Fails for want of the control of process $1 named $2 (and further names), with the names of
# the controls it shows kept in the run's folder.
no_control() {
    "$desktop_dir/find_control.py" "$1" --tree >"$work/controls.txt" 2>&1 || true
    fail "no control \"${*:2}\" shown (the shown ones are in controls.txt)"
}

# Clicks the shown control of process $1 named $2 (and further names as control_centre takes).
click_control() {
    local x y
    read -r x y < <(control_centre "$@") || no_control "$@"
    xdotool mousemove "$x" "$y" click 1
    sleep 0.2
}

double_click_control() {
    local x y
    read -r x y < <(control_centre "$@") || no_control "$@"
    xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
    sleep 0.2
}

# --- message boxes ---------------------------------------------------------------------------

# The text of the message box that has the keyboard, copied with Ctrl+C as a user can (Qt puts
# it on the fourth line of the copy).
box_text() {
    sleep 0.3  # the window manager gives the newest box the keyboard
    press ctrl+c
    xclip -o -selection clipboard 2>/dev/null | sed -n '4p'
}

# Waits at most $4 seconds (default 10) for a message box of process $1 captioned $2, checks
# that it says $3, and closes it with Enter (or the key $5: Escape answers No).
# Caption and text are given in English and looked for as shown in the flows' language.
expect_message() {
    local box text caption expected
    caption=$(shown "$2")
    expected=$(shown "$3")
    box=$(wait_window "$1" "^$caption\$" "${4:-10}") || fail "no message box \"$expected\""
    text=$(box_text)
    [[ "$text" == "$expected" ]] || fail "the message box says \"$text\", expected \"$expected\""
    press "${5:-Return}"
    wait_gone "$box" || fail "the message box \"$3\" did not close"
    step "  message \"$3\""
}

# --- the simulated devices -------------------------------------------------------------------

# Starts rx5-devsim with the options given, its banner in $work/$1.out, and keeps its id in
# devsim_pid (and in started).
start_simulator() {
    local output="$work/$1.out"
    devsim_start "$bin/device_simulator/rx5-devsim" "$output" "${@:2}" 2>>"$work/$1.err" ||
        fail "the simulated devices did not start (rx5-devsim ${*:2})"
    started+=("$devsim_pid")
}

free_udp_port() {
    /usr/bin/python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}
