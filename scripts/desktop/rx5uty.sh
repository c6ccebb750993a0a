# RX5Uty on a desktop: the first page (search, Network Settings, the port fields, placement).
# Sourced by scripts/desktop-check.sh after lib.sh; rx5uty_flows runs at the scale factor $scale.

# Three simulated devices on UDP port $1 (0: a free one), with the simulator's further options;
# device_port is the port they listen on.
start_devices() {
    start_simulator devsim --udp-port "$1" --devices 3 "${@:2}"
    device_port=$(devsim_port "$work/devsim.out" udp)
}

start_rx5uty() {
    "$bin/settings_utility/RX5Uty" --broadcast 127.255.255.255 >>"$work/rx5uty.log" 2>&1 &
    rx5uty=$!
    started+=("$rx5uty")
    main=$(wait_window "$rx5uty" "^$(shown 'RX-5 Settings Utility')\$") || fail "RX5Uty's window did not open"
    sleep 0.5
}

stored() { sed -n "s/^$1=//p" "$XDG_CONFIG_HOME/ORVANE CORPORATION/RX5Uty.conf" 2>/dev/null; }

# Whether screen pixel $1 is the window position $2 (in Qt's pixels, which the scale factor
# makes larger) to within the one pixel that scaling rounds away.
same_place() {
    awk -v a="$1" -v b="$2" -v s="$scale" 'BEGIN { d = a - b * s; exit !(d >= -1 && d <= 1) }'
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
        click_control "$rx5uty" Search
    fi
    local searching
    searching=$(wait_window "$rx5uty" '^RX5Uty$') || fail "no Searching window after Search"
    [[ "$(xprop -id "$searching" _MOTIF_WM_HINTS)" == *"= 0x2, 0x1, 0x0,"* ]] ||
        expect_message "$rx5uty" RX5Uty "(no message: a search)"
    wait_gone "$searching" 10 || fail "the search did not end"
    step "  search ended"
}

# Types the number $2 over the port field named $1 and checks that the field holds it.
type_port() {
    click_control "$rx5uty" "$1"
    press ctrl+a
    type_keys "$2"
    press ctrl+a ctrl+c
    local held
    held=$(xclip -o -selection clipboard 2>/dev/null)
    [[ "$held" == "$2" ]] || fail "the field \"$1\" holds \"$held\", typed \"$2\""
}

# Opens Network Settings for the device in row $1 of the results (default 1) with a click on
# "Change Settings", or with the keys $2 (Return on the selected device, alt+c).
open_network_settings() {
    click_control "$rx5uty" "RX-5 Search Results" "@${1:-1}"
    if [[ -n "${2:-}" ]]; then
        press "$2"
    else
        click_control "$rx5uty" "Change Settings"
    fi
    dialog=$(wait_window "$rx5uty" "^$(shown 'Network Settings')\$") || fail "Network Settings did not open"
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

rx5uty_flows() {
    export XDG_CONFIG_HOME=$work/config-$scale${language:+-$language} RX5UTY_HOME=$work/data-$scale${language:+-$language}
    step "RX5Uty at scale $scale"
    start_devices 0
    start_rx5uty
    # First start: no preferences, so the window opens at (0, 0) and nothing is stored yet.
    expect_frame_at 0 0
    [[ -z "$(stored left)" ]] || fail "the first start stored a position before any move"
    step "  first start at (0, 0), nothing stored"

    # The hidden port fields (Ctrl+Y+N) take the simulated devices' port and a free reply port.
    click_control "$rx5uty" "RX-5 Search Results"
    xdotool keydown ctrl keydown y keydown n
    sleep 0.1
    xdotool keyup n keyup y keyup ctrl
    sleep 0.3
    type_port "Send port" "$device_port"
    type_port "Receive port" "$(free_udp_port)"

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
        click_control "$rx5uty" "RX-5 Search Results" @1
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
    click_control "$rx5uty" "IP Address" "Address part 1"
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
    click_control "$rx5uty" "RX-5 Search Results"
    press ctrl+c
    local rows
    rows=$(xclip -o -selection clipboard 2>/dev/null | cut -f1 | sort | tr '\n' ' ')
    [[ "$rows" == "10.0.0.3 10.1.1.50 192.168.100.200 " ]] ||
        fail "after the settings the search lists $rows"
    step "  the devices answer at 192.168.100.200 and 10.1.1.50"

    if [[ "$scale" == 1 ]]; then
        # A device that never answers: the simulated devices end after the search.
        kill "$devsim_pid"
        wait "$devsim_pid" 2>/dev/null || true
        open_network_settings
        type_keys 10.0.0.50
        press Return
        expect_message "$rx5uty" RX5Uty "The device did not answer the setting within 10 seconds."

        # Devices whose replies have a wrong header: each reply gets its own "Data Header Error",
        # the later ones while the first box is still open, and Enter closes them one by one.
        start_devices "$device_port" --wrong-header
        click_control "$rx5uty" Search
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
            [[ "$text" == "$(shown "Data Header Error")" ]] || fail "a box for a wrong header says \"$text\""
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
        kill "$devsim_pid"
        wait "$devsim_pid" 2>/dev/null || true

        # The same devices come back on the same port: the next search works as before.
        start_devices "$device_port"
        search
    fi

    # Moved by its title bar (100 pixels right, and down by as much as leaves it whole on the
    # screen, 30 at most), the window stores its frame's corner; the next start puts the frame
    # there again. Placing a window before the desktop has framed it, the program allows for a
    # title bar some 20 pixels taller than IceWM's: so much room is kept below too.
    local x y w h down
    read -r x y w h < <(frame_rect "$main")
    down=$((screen_height - (y + h) - 24))
    ((down > 30)) && down=30
    ((down < 0)) && down=0
    xdotool mousemove $((x + w / 2)) $((y + 8)) sleep 0.1 mousedown 1
    for i in $(seq 10); do
        xdotool mousemove $((x + w / 2 + i * 10)) $((y + 8 + i * down / 10)) sleep 0.05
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
    help=$(wait_window "$rx5uty" "^$(shown 'How to Use RX-5 Settings Utility')\$") || fail "F1 did not open the help"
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
    kill "$devsim_pid" 2>/dev/null || true
}

