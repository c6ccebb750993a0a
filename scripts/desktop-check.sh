#!/usr/bin/env bash
# Runs RX5Uty, RX5XmlUpdate and RX5Start as a user meets them: on a virtual X display (Xvfb) with a window
# manager (IceWM), at the scale factors 1 and 1.5, driven by real key presses and mouse clicks
# (xdotool). Fails when a flow does not reach its expected window or message. Everything it
# sends goes to the loopback network: simulated devices (rx5-devsim) on a free port, searched
# through the loopback broadcast 127.255.255.255. The whole check runs in a network namespace of
# its own with only loopback up, so that an address typed wrong cannot leave the machine.
#
#   scripts/desktop-check.sh [--screenshots DIR] [BUILD_DIR]
#
# BUILD_DIR defaults to build/default (built by scripts/test.sh). Screenshots go to a folder of
# the run, kept when a flow fails; --screenshots docs refreshes the three pictures of docs/.
set -euo pipefail
# Into a network namespace of its own (a user namespace makes it without privileges) with only
# loopback up; the display, the window manager, the devices and the programs all start in it.
# The folder of the X sockets is its own too, so that its display meets no other one.
if [[ -z "${RX5_DESKTOP_CHECK_ISOLATED:-}" ]]; then
    isolate=(unshare --user --map-root-user --net --mount)
    "${isolate[@]}" true || { echo "desktop-check: cannot make a network namespace" >&2; exit 2; }
    export RX5_DESKTOP_CHECK_ISOLATED=1
    exec "${isolate[@]}" -- sh -c 'ip link set lo up && mkdir -p /tmp/.X11-unix &&
        mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec "$0" "$@"' "$(realpath "$0")" "$@"
fi
[[ "$(ip -o link show | cut -d: -f2 | tr -d ' ')" == lo ]] ||
    { echo "desktop-check: the network namespace has more than loopback" >&2; exit 2; }
cd "$(dirname "$0")/.."

readme_shots=
bin=build/default
while [[ $# -gt 0 ]]; do
    case "$1" in
        --screenshots)
            readme_shots=$2
            shift 2
            ;;
        -h | --help)
            sed -n '2,12s/^# \{0,1\}//p' "$0"
            exit 0
            ;;
        *)
            bin=$1
            shift
            ;;
    esac
done
for program in settings_utility/RX5Uty start_menu/RX5Start xml_updater/RX5XmlUpdate \
    device_simulator/rx5-devsim; do
    [[ -x "$bin/$program" ]] || { echo "desktop-check: $bin/$program is not built" >&2; exit 2; }
done

work=$(mktemp -d /tmp/rx5-desktop-check.XXXXXX)
shots=$work/screenshots
mkdir -p "$shots"
started=()  # every process this script starts, ended by its id on the way out
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    if [[ ${failed:-0} == 0 ]]; then
        rm -rf "$work"
    else
        echo "desktop-check: screenshots and logs kept in $work" >&2
    fi
}
trap cleanup EXIT

fail() {
    failed=1
    echo "desktop-check: FAILED: $*" >&2
    screenshot "failure" || true
    exit 1
}
step() { echo "desktop-check: [${SECONDS}s] $*"; }
screenshot() {
    [[ -n "${DISPLAY:-}" ]] && xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$1.png"
}

# --- the display, the window manager -------------------------------------------------------

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
for _ in $(seq 50); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
readonly screen_width=1280 screen_height=800

mkdir -p "$work/icewm"
printf 'ShowTaskBar=0\n' >"$work/icewm/preferences"
ICEWM_PRIVCFG=$work/icewm icewm >"$work/icewm.log" 2>&1 &
started+=($!)
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "IceWM did not start"

export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# --- helpers --------------------------------------------------------------------------------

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

# Clicks the point ($2, $3) of window $1 given in the window's own (unscaled) pixels.
click_at() {
    local x y
    x=$(awk -v v="$2" -v s="$scale" 'BEGIN { printf "%d", v * s }')
    y=$(awk -v v="$3" -v s="$scale" 'BEGIN { printf "%d", v * s }')
    xdotool mousemove --window "$1" "$x" "$y" click 1
    sleep 0.2
}

# Types $1 as key presses into the window that has the keyboard focus.
type_keys() {
    xdotool type --delay 30 "$1"
    sleep 0.2
}

press() {
    xdotool key --delay 50 "$@"
    sleep 0.2
}

# The text of the message box that has the keyboard, copied with Ctrl+C as a user can (Qt puts
# it on the fourth line of the copy).
box_text() {
    sleep 0.3  # the window manager gives the newest box the keyboard
    press ctrl+c
    xclip -o -selection clipboard 2>/dev/null | sed -n '4p'
}

# Waits at most $4 seconds (default 10) for a message box of process $1 captioned $2, checks
# that it says $3, and closes it with Enter (or the key $5: Escape answers No).
expect_message() {
    local box text
    box=$(wait_window "$1" "^$2\$" "${4:-10}") || fail "no message box \"$3\""
    text=$(box_text)
    [[ "$text" == "$3" ]] || fail "the message box says \"$text\", expected \"$3\""
    press "${5:-Return}"
    wait_gone "$box" || fail "the message box \"$3\" did not close"
    step "  message \"$3\""
}

free_udp_port() {
    /usr/bin/python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# Three simulated devices on UDP port $1 (0: a free one), with the simulator's further options.
start_devices() {
    "$bin/device_simulator/rx5-devsim" --udp-port "$1" --devices 3 "${@:2}" >"$work/devsim.out" 2>&1 &
    devsim=$!
    started+=("$devsim")
    for _ in $(seq 50); do
        grep -q 'listening on udp port' "$work/devsim.out" 2>/dev/null && break
        sleep 0.1
    done
    device_port=$(sed -n 's/^rx5-devsim: listening on udp port \([0-9]*\).*/\1/p' "$work/devsim.out")
    [[ -n "$device_port" ]] || fail "the simulated devices did not start"
}

# Where the controls of RX5Uty's first page are, in its window's own pixels (the window has a
# fixed size given by the page, the same at every scale factor).
readonly result_list_empty=(98 229) result_first_row=(58 101) result_row_height=14
readonly search_button=(446 84) change_settings_button=(446 112)
# In the Network Settings dialog's own pixels.
readonly ip_first_box=(123 50)
readonly send_port_field=(468 385) receive_port_field=(468 433)

start_rx5uty() {
    "$bin/settings_utility/RX5Uty" --broadcast 127.255.255.255 >>"$work/rx5uty.log" 2>&1 &
    rx5uty=$!
    started+=("$rx5uty")
    main=$(wait_window "$rx5uty" '^RX-5 Settings Utility$') || fail "RX5Uty's window did not open"
    sleep 0.5
}

stored() { sed -n "s/^$1=//p" "$XDG_CONFIG_HOME/ORVANE CORPORATION/RX5Uty.conf" 2>/dev/null; }

# Whether screen pixel $1 is the window position $2 (in Qt's pixels, which the scale factor
# makes larger) to within the one pixel that scaling rounds away.
same_place() {
    awk -v a="$1" -v b="$2" -v s="$scale" 'BEGIN { d = a - b * s; exit !(d >= -1 && d <= 1) }'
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

# The frame's corner must be at the window position ($1, $2), and the whole window on the screen.
expect_frame_at() {
    local x y w h
    read -r x y w h < <(frame_rect "$main")
    same_place "$x" "$1" && same_place "$y" "$2" ||
        fail "the window's frame is at ($x, $y), expected ($1, $2) at scale $scale"
    ((x + w <= screen_width && y + h <= screen_height)) ||
        fail "the window ($x, $y, ${w}x$h) does not fit on the ${screen_width}x$screen_height screen"
}

# The ids of the message boxes of process $1 now shown (captioned RX5Uty; the frameless
# Searching window, which X11 also titles RX5Uty, is left out).
message_boxes() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" --name '^RX5Uty$' 2>/dev/null); do
        [[ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null)" == *"= $1" &&
            "$(xdotool getwindowname "$id")" == RX5Uty ]] || continue
        [[ "$(xprop -id "$id" _MOTIF_WM_HINTS)" == *"= 0x2, 0x1, 0x0,"* ]] && continue
        echo "$id"
    done
}

# Presses Search (or, given, the keys $1) and waits for the Searching window (without a frame;
# X11 gives it the program's name as its title) to come and go.
search() {
    if [[ -n "${1:-}" ]]; then
        press "$1"
    else
        click_at "$main" "${search_button[@]}"
    fi
    local searching
    searching=$(wait_window "$rx5uty" '^RX5Uty$') || fail "no Searching window after Search"
    [[ "$(xprop -id "$searching" _MOTIF_WM_HINTS)" == *"= 0x2, 0x1, 0x0,"* ]] ||
        expect_message "$rx5uty" RX5Uty "(no message: a search)"
    wait_gone "$searching" 10 || fail "the search did not end"
    step "  search ended"
}

# Opens Network Settings for the device in row $1 of the results (default 1) with a click on
# "Change Settings", or with the keys $2 (Return on the selected device, alt+c).
open_network_settings() {
    click_at "$main" "${result_first_row[0]}" \
        $((result_first_row[1] + (${1:-1} - 1) * result_row_height))
    if [[ -n "${2:-}" ]]; then
        press "$2"
    else
        click_at "$main" "${change_settings_button[@]}"
    fi
    dialog=$(wait_window "$rx5uty" '^Network Settings$') || fail "Network Settings did not open"
    sleep 0.3
    expect_on_screen "$dialog" "Network Settings" "$main"
}

# Opens Network Settings for the first device, types address $1 (the dialog opens with the
# address selected) and presses Enter ("Send"); $2 is the message that must follow.
send_address() {
    open_network_settings
    type_keys "$1"
    press Return
    expect_message "$rx5uty" RX5Uty "$2"
}

# --- RX5Uty -----------------------------------------------------------------------------------

rx5uty_flows() {
    export XDG_CONFIG_HOME=$work/config-$scale RX5UTY_HOME=$work/data-$scale
    step "RX5Uty at scale $scale"
    start_devices 0
    start_rx5uty
    # First start: no preferences, so the window opens at (0, 0) and nothing is stored yet.
    expect_frame_at 0 0
    [[ -z "$(stored left)" ]] || fail "the first start stored a position before any move"
    step "  first start at (0, 0), nothing stored"

    # The hidden port fields (Ctrl+Y+N) take the simulated devices' port and a free reply port.
    click_at "$main" "${result_list_empty[@]}"
    xdotool keydown ctrl keydown y keydown n
    sleep 0.1
    xdotool keyup n keyup y keyup ctrl
    sleep 0.3
    click_at "$main" "${send_port_field[@]}"
    press ctrl+a
    type_keys "$device_port"
    click_at "$main" "${receive_port_field[@]}"
    press ctrl+a
    type_keys "$(free_udp_port)"

    if [[ "$scale" == 1 ]]; then
        # Menu > Search Network > the loopback card (the first after "All networks"), kept in the
        # preferences; the searches that follow go out of it.
        press alt+m
        press Up Up Right
        press Down Return
        [[ "$(stored searchNetwork)" == lo ]] || fail "Search Network did not keep the loopback card"
        step "  Search Network: lo"
    fi
    search
    window_shot "$main" "rx5uty-$scale-search"
    if [[ "$scale" == 1 ]]; then
        # Ctrl+C on the list copies the selected row as tab-separated text.
        click_at "$main" "${result_first_row[@]}"
        press ctrl+c
        [[ "$(xclip -o -selection clipboard 2>/dev/null)" == $'10.0.0.1\t255.255.255.0\t00-80-92-00-00-01' ]] ||
            fail "Ctrl+C on the list copied \"$(xclip -o -selection clipboard 2>/dev/null)\""
        step "  Ctrl+C copied the selected row"
    fi

    # Whole dotted addresses typed over the selected one, with the dialog's checks (all of them
    # at scale 1, one of each message at 1.5).
    send_address 255.255.255.255 "IP Address Error"
    xwininfo -id "$dialog" | grep -q IsViewable || fail "Network Settings closed after a failed check"
    press Escape
    wait_gone "$dialog" || fail "Esc did not close Network Settings"
    # A number above 255 is named at once; the box then holds 255, which "Send" refuses.
    open_network_settings
    type_keys 10.0.0.300
    expect_message "$rx5uty" RX5Uty "300 is not a valid entry. Please specify a value between 0 and 255."
    press Return
    expect_message "$rx5uty" RX5Uty "Address Setting Error"
    press Escape
    if [[ "$scale" == 1 ]]; then
        send_address 10.0.0.0 "Address Setting Error"
        press Escape
    fi
    # A click into the address's first box selects it: the address typed replaces it whole.
    open_network_settings 1 Return
    click_at "$dialog" "${ip_first_box[@]}"
    type_keys 10.0.0.2
    press Return
    expect_message "$rx5uty" RX5Uty "The same IP address already exists."
    press Escape

    # The table takes an address only from a device that confirmed it: refused with a wrong
    # password, 10.1.1.50 stays free for the second device, and the first device's own address
    # is not given to the third.
    open_network_settings 1 Return
    type_keys 10.1.1.50
    press alt+l
    type_keys vyx-user
    press alt+p
    type_keys guess
    press Return
    expect_message "$rx5uty" RX5Uty "Settings Failure : Please Check ID and Password"
    open_network_settings 2 Return
    type_keys 10.1.1.50
    press alt+l
    type_keys vyx-user
    press alt+p
    type_keys qmr-tulvex
    press Return
    expect_message "$rx5uty" RX5Uty "Settings Completed"
    open_network_settings 3 alt+c
    type_keys 10.0.0.1
    press Return
    expect_message "$rx5uty" RX5Uty "The same IP address already exists."
    press Escape
    step "  a refused setting leaves the address free, a completed one takes it"

    # A setting the device takes: the address typed with a slip (named at once, typed over),
    # then Tab through the MAC address and the mask to the login.
    open_network_settings
    type_keys 192.168.300
    expect_message "$rx5uty" RX5Uty "300 is not a valid entry. Please specify a value between 0 and 255."
    type_keys 100.200
    window_shot "$dialog" "network-settings-$scale"
    press Tab Tab Tab
    type_keys vyx-user
    press Tab
    type_keys qmr-tulvex
    press Return
    expect_message "$rx5uty" RX5Uty "Settings Completed"
    # A search, then one by Enter on "Search", which has the focus again after a search; they
    # find the devices at the addresses they took.
    search
    search Return
    click_at "$main" "${result_list_empty[@]}"
    press ctrl+c
    local rows
    rows=$(xclip -o -selection clipboard 2>/dev/null | cut -f1 | sort | tr '\n' ' ')
    [[ "$rows" == "10.0.0.3 10.1.1.50 192.168.100.200 " ]] ||
        fail "after the settings the search lists $rows"
    step "  the devices answer at 192.168.100.200 and 10.1.1.50"

    if [[ "$scale" == 1 ]]; then
        # A device that never answers: the simulated devices end after the search.
        kill "$devsim"
        wait "$devsim" 2>/dev/null || true
        open_network_settings
        type_keys 10.0.0.50
        press Return
        expect_message "$rx5uty" RX5Uty "The device did not answer the setting within 10 seconds."

        # Devices whose replies have a wrong header: each reply gets its own "Data Header Error",
        # the later ones while the first box is still open, and Enter closes them one by one.
        start_devices "$device_port" --wrong-header
        click_at "$main" "${search_button[@]}"
        local boxes=()
        for _ in $(seq 50); do
            mapfile -t boxes < <(message_boxes "$rx5uty")
            ((${#boxes[@]} == 3)) && break
            sleep 0.1
        done
        ((${#boxes[@]} == 3)) || fail "${#boxes[@]} message boxes for three wrong headers, expected 3"
        local text
        for _ in 1 2 3; do
            text=$(box_text)
            [[ "$text" == "Data Header Error" ]] || fail "a box for a wrong header says \"$text\""
            press Return
        done
        for id in "${boxes[@]}"; do
            wait_gone "$id" || fail "Enter did not close every \"Data Header Error\""
        done
        step "  three wrong headers: three messages, open at once"
        local searching
        if searching=$(wait_window "$rx5uty" '^RX5Uty$' 1); then
            wait_gone "$searching" 10 || fail "the search with wrong headers did not end"
        fi
        kill "$devsim"
        wait "$devsim" 2>/dev/null || true

        # The same devices come back on the same port: the next search works as before.
        start_devices "$device_port"
        search
    fi

    # Moved by its title bar (by as much as leaves it whole on the screen at scale 1.5), the
    # window stores its frame's corner; the next start puts the frame there again.
    local x y w h
    read -r x y w h < <(frame_rect "$main")
    xdotool mousemove $((x + w / 2)) $((y + 8)) sleep 0.1 mousedown 1
    for i in $(seq 10); do
        xdotool mousemove $((x + w / 2 + i * 10)) $((y + 8 + i * 3)) sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
    read -r x y w h < <(frame_rect "$main")
    local left top
    left=$(stored left)
    top=$(stored top)
    [[ -n "$left" && -n "$top" ]] && same_place "$x" "$left" && same_place "$y" "$top" ||
        fail "the stored corner ($left, $top) is not the frame's ($x, $y) at scale $scale"
    step "  moved to ($x, $y) on the screen, stored ($left, $top)"
    press alt+m x  # Menu > Exit
    wait_gone "$main" || fail "Menu > Exit did not end RX5Uty"
    start_rx5uty
    expect_frame_at "$left" "$top"
    step "  next start at the stored corner"

    # Help: F1 opens it (over the main window, whole on the screen); Esc closes it.
    press F1
    local help
    help=$(wait_window "$rx5uty" '^How to Use RX-5 Settings Utility$') || fail "F1 did not open the help"
    sleep 0.3
    expect_on_screen "$help" "the help" "$main"
    press Escape
    wait_gone "$help" || fail "Esc did not close the help"
    step "  help opened with F1 and closed with Esc"

    press alt+m x
    wait_gone "$main" || fail "Menu > Exit did not end RX5Uty"
    # A stored corner that leaves part of the frame off the screen (a larger screen, a monitor
    # that went): the next start moves the window back onto it, whole.
    local conf="$XDG_CONFIG_HOME/ORVANE CORPORATION/RX5Uty.conf"
    left=$(awk -v w="$screen_width" -v s="$scale" 'BEGIN { printf "%d", w / s - 60 }')
    top=$(awk -v h="$screen_height" -v s="$scale" 'BEGIN { printf "%d", h / s - 60 }')
    sed -i "s/^left=.*/left=$left/; s/^top=.*/top=$top/" "$conf"
    start_rx5uty
    expect_on_screen "$main" "the main window stored at ($left, $top)"
    step "  a corner stored partly off the screen: the window opens whole on it"
    press alt+m x
    wait_gone "$main" || fail "Menu > Exit did not end RX5Uty"
    kill "$devsim" 2>/dev/null || true
}

# --- RX5Uty: detailed network settings -----------------------------------------------------

# Where the controls of the "Detailed Network Settings" page and of its editor are, in their
# windows' own pixels.
readonly detailed_tab=(240 32) address_first_box=(133 342)
readonly login_field=(314 367) password_field=(314 391) http_port_field=(314 415)
readonly get_settings_button=(52 453) change_settings_detailed=(468 453)
readonly wireless_on=(30 353) ess_id_field=(280 380)

# The ESS-ID $1 and time difference $2 in the Setting.txt of the last read, or fail with $3.
expect_device_settings() {
    grep -q "^wlan_group_id=$1"$'\r$' "$RX5UTY_HOME/Setting.txt" &&
        grep -q "^time_diff=$2"$'\r$' "$RX5UTY_HOME/Setting.txt" ||
        fail "$3: $(grep -E '^(wlan_group_id|time_diff)=' "$RX5UTY_HOME/Setting.txt" | tr -d '\r' |
            tr '\n' ' ')"
}

# Reads a simulated device's settings on the second page, changes its ESS-ID and time difference
# in the editor, sends them with the restart, and reads them again; sends the settings history
# entry again; and reads a device that is not there.
detailed_flows() {
    export XDG_CONFIG_HOME=$work/config-detailed-$scale RX5UTY_HOME=$work/data-detailed-$scale
    step "RX5Uty detailed settings at scale $scale"
    "$bin/device_simulator/rx5-devsim" --udp-port 0 --devices 1 --first-ip 127.0.0.10 \
        --http-port 0 --restart-time 1 --processing-time 1 >"$work/devsim-http.out" 2>&1 &
    devsim=$!
    started+=("$devsim")
    local http_port=
    for _ in $(seq 50); do
        http_port=$(sed -n 's/^rx5-devsim: listening on http port \([0-9]*\).*/\1/p' \
            "$work/devsim-http.out" 2>/dev/null)
        [[ -n "$http_port" ]] && break
        sleep 0.1
    done
    [[ -n "$http_port" ]] || fail "the simulated device did not serve HTTP"
    start_rx5uty

    click_at "$main" "${detailed_tab[@]}"
    # A click into the address's first box selects it: the whole address typed lands box by box.
    click_at "$main" "${address_first_box[@]}"
    type_keys 127.0.0.10
    click_at "$main" "${login_field[@]}"
    type_keys vyx-user
    click_at "$main" "${password_field[@]}"
    type_keys qmr-tulvex
    click_at "$main" "${http_port_field[@]}"
    press ctrl+a
    type_keys "$http_port"
    click_at "$main" "${get_settings_button[@]}"
    expect_message "$rx5uty" RX5Uty "Reception Successful"
    window_shot "$main" "detailed-$scale"

    click_at "$main" "${change_settings_detailed[@]}"
    local editor
    editor=$(wait_window "$rx5uty" '^Detailed network Settings$') || fail "the editor did not open"
    sleep 0.3
    expect_on_screen "$editor" "the editor" "$main"
    # F1 opens the help at the editor's topic; Esc closes it.
    press F1
    local help
    help=$(wait_window "$rx5uty" '^How to Use RX-5 Settings Utility$') || fail "F1 did not open the help"
    sleep 0.3
    expect_on_screen "$help" "the editor's help"
    press Escape
    wait_gone "$help" || fail "Esc did not close the editor's help"
    click_at "$editor" "${wireless_on[@]}"
    click_at "$editor" "${ess_id_field[@]}"
    type_keys "Main Office"
    press Tab Tab Tab Tab Tab Tab Up Up Up Up  # the time difference: +09:00 becomes +05:00
    window_shot "$editor" "editor-$scale"
    # Alt+I to the IP address, then Shift+Tab back round past Close, Help and RX-5 Restart to
    # "Send Settings", and Space presses it.
    press alt+i shift+Tab shift+Tab shift+Tab shift+Tab space
    # The restart question: Enter answers Yes, and the restart follows.
    expect_message "$rx5uty" RX5Uty \
        "To activate the settings it is necessary to restart the communication function."
    expect_message "$rx5uty" RX5Uty "It may take the RX-5 about 1 minute to restart."
    # "Send Settings" has the focus again after the send: Space sends once more (answered No).
    press space
    expect_message "$rx5uty" RX5Uty \
        "To activate the settings it is necessary to restart the communication function." 10 Escape
    expect_message "$rx5uty" RX5Uty \
        "To activate the settings it is necessary to restart the communication function."
    press Escape
    wait_gone "$editor" || fail "Esc did not close the editor"

    sleep 2  # the device's restart
    click_at "$main" "${get_settings_button[@]}"
    expect_message "$rx5uty" RX5Uty "Reception Successful"
    expect_device_settings "Main Office" "+05:00" "the device's settings did not change"
    step "  read, changed, sent, restarted and read again"

    # The settings history entry of that send, sent again, sends what was sent the first time.
    press alt+t alt+Down Return  # "Settings History", its first entry
    press alt+s                  # "Change Settings"
    editor=$(wait_window "$rx5uty" '^Detailed network Settings$') || fail "the editor did not open"
    sleep 0.3
    # Enter in a field presses the default button, "Send Settings".
    click_at "$editor" "${ess_id_field[@]}"
    press Return
    expect_message "$rx5uty" RX5Uty \
        "To activate the settings it is necessary to restart the communication function."
    expect_message "$rx5uty" RX5Uty "It may take the RX-5 about 1 minute to restart."
    press Escape
    wait_gone "$editor" || fail "Esc did not close the editor"
    sleep 2  # the device's restart
    click_at "$main" "${get_settings_button[@]}"
    expect_message "$rx5uty" RX5Uty "Reception Successful"
    expect_device_settings "Main Office" "+05:00" "the settings history entry sent other values"
    step "  a settings history entry sent again: the same settings"

    # After a read that fails, nothing of the device read before is offered for the next one.
    click_at "$main" "${address_first_box[@]}"
    type_keys 127.0.0.99
    click_at "$main" "${get_settings_button[@]}"
    expect_message "$rx5uty" RX5Uty "Network Details : Communication Error(Connection Error)"
    press alt+s  # "Change Settings": the editor opens empty
    editor=$(wait_window "$rx5uty" '^Detailed network Settings$') || fail "the editor did not open"
    sleep 0.3
    press Return
    expect_message "$rx5uty" RX5Uty "IP Address Error"
    press Escape
    wait_gone "$editor" || fail "Esc did not close the editor"
    step "  a failed read leaves nothing of the device read before"
    press alt+m x
    wait_gone "$main" || fail "Menu > Exit did not end RX5Uty"
    kill "$devsim" 2>/dev/null || true
}

# --- RX5XmlUpdate ----------------------------------------------------------------------------

# The frame of window $1 must lie whole on the screen.
expect_on_screen() {
    local x y w h
    read -r x y w h < <(frame_rect "$1")
    ((x >= 0 && y >= 0 && x + w <= screen_width && y + h <= screen_height)) ||
        fail "$2 ($x, $y, ${w}x$h) is not whole on the ${screen_width}x$screen_height screen"
}

# How many pixels of window $1 are in the style's highlight blue, the colour of a progress
# bar's filled part (a full bar has thousands; the rest of the window a few hundred at most).
highlight_pixels() {
    xwd -id "$1" -silent | xwdtopnm 2>/dev/null | ppmhist -noheader |
        awk '$3 > $1 + 80 && $3 > $2 + 20 && $3 > 150 { n += $5 } END { print n + 0 }'
}

# Puts an XML file on a simulated device whose FTP server is slow: the entries typed, F1's help,
# the file chosen in the Open dialog, the progress bar while the file goes, Close answered at
# once while it goes, and the update through both restarts to its last message.
xml_update_flows() {
    step "RX5XmlUpdate at scale $scale"
    local disks="$work/disks-$scale" xml="$work/panel-$scale.xml" http_port= ftp_port=
    # About 300 blocks: the server, pausing 20 ms before each, takes some six seconds.
    {
        printf '<?xml version="1.0"?>\n<panel scale="%s">\n' "$scale"
        awk 'BEGIN { for (i = 0; i < 15000; ++i) printf "  <item n=\"%05d\"/>\n", i }'
        printf '</panel>\n'
    } >"$xml"
    "$bin/device_simulator/rx5-devsim" --udp-port 0 --devices 1 --first-ip 127.0.0.73 \
        --http-port 0 --restart-time 0.5 --ftp-block-delay 0.02 --disk-folder "$disks" \
        >"$work/devsim-xml.out" 2>&1 &
    devsim=$!
    started+=("$devsim")
    for _ in $(seq 50); do
        http_port=$(sed -n 's/^rx5-devsim: listening on http port \([0-9]*\).*/\1/p' \
            "$work/devsim-xml.out" 2>/dev/null)
        ftp_port=$(sed -n 's/^rx5-devsim: ftp port \([0-9]*\),.*/\1/p' \
            "$work/devsim-xml.out" 2>/dev/null)
        [[ -n "$http_port" && -n "$ftp_port" ]] && break
        sleep 0.1
    done
    [[ -n "$http_port" && -n "$ftp_port" ]] || fail "the simulated device did not serve HTTP and FTP"

    mkdir -p "$work/home-xml"
    XDG_CACHE_HOME=$work/cache-xml HOME=$work/home-xml "$bin/xml_updater/RX5XmlUpdate" \
        --http-port "$http_port" --ftp-port "$ftp_port" >"$work/rx5xmlupdate.log" 2>&1 &
    local updater=$!
    started+=("$updater")
    local window
    window=$(wait_window "$updater" '^RX-5 XML File Update$') || fail "RX5XmlUpdate did not open"
    sleep 0.5
    expect_on_screen "$window" "RX5XmlUpdate's window"

    # F1: the help page over the window; Esc closes it and leaves the window.
    press F1
    local help
    help=$(wait_window "$updater" '^How to Use RX-5 XML File Update$') || fail "F1 did not open the help"
    sleep 0.3
    expect_on_screen "$help" "the help window"
    window_shot "$help" "rx5xmlupdate-help-$scale"
    press Escape
    wait_gone "$help" || fail "Esc did not close the help"
    xwininfo -id "$window" | grep -q IsViewable || fail "Esc in the help closed RX5XmlUpdate"
    step "  F1 opened the help, Esc closed it"

    # The address entry has the keyboard first; Alt+L and Alt+P go to Login ID and Password,
    # Tab on to XML-UPDATE, and Enter presses it.
    press ctrl+a
    type_keys 127.0.0.73
    # The entry starts with a LAN address: nothing goes out unless it now holds the loopback one.
    press ctrl+a ctrl+c
    [[ "$(xclip -o -selection clipboard 2>/dev/null)" == 127.0.0.73 ]] ||
        fail "the Address entry holds \"$(xclip -o -selection clipboard 2>/dev/null)\""
    press alt+l
    type_keys vyx-user
    press alt+p
    type_keys qmr-tulvex
    press Tab Return
    local chooser
    chooser=$(wait_window "$updater" '^Open$') || fail "Enter on XML-UPDATE did not open the file dialog"
    sleep 0.3
    expect_on_screen "$chooser" "the Open dialog"
    press ctrl+a
    type_keys "$xml"
    press Return
    wait_gone "$chooser" || fail "the Open dialog did not take the file"
    step "  file chosen, the update runs"

    # The upload: the device's copy of the file grows while the bar shows the blocks.
    local arrived="$disks/00-80-92-00-00-01/C:/www/panel-$scale.xml" whole
    whole=$(stat -c %s "$xml")
    for _ in $(seq 600); do
        [[ -e "$arrived" ]] && break
        sleep 0.1
    done
    [[ -e "$arrived" ]] || fail "the upload did not begin within a minute"
    local shown=0
    for _ in $(seq 30); do
        shown=$(highlight_pixels "$window")
        ((shown > 3000)) && break
        sleep 0.1
    done
    ((shown > 3000)) || fail "no progress bar while the file goes ($shown highlight pixels)"
    window_shot "$window" "rx5xmlupdate-$scale"
    step "  the bar shows while the file goes"

    # Esc while the file goes is answered at once: the window stays, the upload goes on.
    press Escape
    local box text
    box=$(wait_window "$updater" '^XML File Update$' 2) || fail "Esc during the upload got no answer"
    (($(stat -c %s "$arrived") < whole)) || fail "the answer to Esc came only after the upload"
    text=$(box_text)
    [[ "$text" == "The update is still running. The window can be closed once it has ended, after the device has its settings back." ]] ||
        fail "Esc during the upload: \"$text\""
    press Return
    wait_gone "$box" || fail "the answer to Esc did not close"
    step "  Esc during the upload answered at once"

    # The update waits through two restarts of the device: about 25 seconds.
    box=$(wait_window "$updater" '^XML File Update$' 90) || fail "no message \"Update completed.\""
    screenshot "rx5xmlupdate-completed-$scale"  # the box's title bar, whole
    expect_message "$updater" 'XML File Update' "Update completed."
    cmp -s "$xml" "$arrived" || fail "the XML file did not arrive on the device"
    highlight_pixels "$window" | awk '{ exit !($1 < 3000) }' ||
        fail "the progress bar stayed after the upload"
    step "  the file is on the device"
    press Escape
    ended "$updater" || fail "Esc did not end RX5XmlUpdate"
    kill "$devsim" 2>/dev/null || true
}

# --- RX5Start ---------------------------------------------------------------------------------

# The rows of RX5Start's list, in its window's own pixels.
readonly start_guide_row=(180 196)

start_rx5start() {
    (cd "$work/disc" && exec "$OLDPWD/$bin/start_menu/RX5Start") >>"$work/rx5start.log" 2>&1 &
    start_pid=$!
    started+=("$start_pid")
    start_window=$(wait_window "$start_pid" '^Start$') || fail "RX5Start's window did not open"
    sleep 0.5
}

rx5start_flows() {
    step "RX5Start at scale $scale"
    local start_pid start_window x y w h hints
    mkdir -p "$work/disc"  # a disc folder without Install/ and Manual/
    start_rx5start
    # Centred, with a caption and the close function only: the desktop is told not to offer
    # resizing or maximising (Motif hints: functions move and close, decorations border, title
    # and menu), so that Alt+F4 reaches it.
    read -r x y w h < <(frame_rect "$start_window")
    hints=$(xprop -id "$start_window" _MOTIF_WM_HINTS | sed 's/.*= *//')
    [[ "$hints" == "0x3, 0x24, 0x1a, 0x0, 0x0" ]] || fail "RX5Start's frame hints are $hints"
    xprop -id "$start_window" _NET_WM_ALLOWED_ACTIONS | grep -Eq 'RESIZE|MAXIMIZE' &&
        fail "the window manager offers to resize or maximise RX5Start"
    xprop -id "$start_window" _NET_WM_ALLOWED_ACTIONS | grep -q CLOSE ||
        fail "the window manager does not offer to close RX5Start"
    expect_on_screen "$start_window" "RX5Start's window"
    step "  caption and close only, frame at ($x, $y) ${w}x$h"
    window_shot "$start_window" "rx5start-$scale"
    # Enter runs the first entry; without an installer its message comes and the window stays.
    press Return
    expect_message "$start_pid" ' Install' 'Was not able to start installer.'
    xwininfo -id "$start_window" | grep -q IsViewable || fail "RX5Start closed after its message"
    press Escape
    ended "$start_pid" || fail "Esc did not end RX5Start"
    step "  Esc ended it"

    # A double-click runs an entry, F1 opens the user's guide, Alt+F4 ends it as Esc does.
    start_rx5start
    local px py
    px=$(awk -v v="${start_guide_row[0]}" -v s="$scale" 'BEGIN { printf "%d", v * s }')
    py=$(awk -v v="${start_guide_row[1]}" -v s="$scale" 'BEGIN { printf "%d", v * s }')
    xdotool mousemove --window "$start_window" "$px" "$py" click --repeat 2 --delay 80 1
    expect_message "$start_pid" ' Install' "Was not able to open RX-5 User's Guide."
    step "  a double-click ran the user's guide"
    press F1
    expect_message "$start_pid" ' Install' "Was not able to open RX-5 User's Guide."
    step "  F1 ran the user's guide"
    press alt+F4
    ended "$start_pid" || fail "Alt+F4 did not end RX5Start"
    step "  Alt+F4 ended it"
}

for scale in 1 1.5; do
    export QT_SCALE_FACTOR=$scale
    rx5uty_flows
    detailed_flows
    xml_update_flows
    rx5start_flows
done

if [[ -n "$readme_shots" ]]; then
    cp "$shots/network-settings-1.png" "$readme_shots/desktop-network-settings.png"
    cp "$shots/rx5uty-1.5-search.png" "$readme_shots/desktop-rx5uty-scale-1.5.png"
    cp "$shots/rx5start-1.png" "$readme_shots/rx5start.png"
fi
step "all flows passed"
