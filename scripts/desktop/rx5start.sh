# RX5Start on a desktop. Sourced by scripts/desktop-check.sh after lib.sh.

start_rx5start() {
    (cd "$work/disc" && exec "$bin/start_menu/RX5Start") >>"$work/rx5start.log" 2>&1 &
    start_pid=$!
    started+=("$start_pid")
    start_window=$(wait_window "$start_pid" "^$(shown 'Start')\$") || fail "RX5Start's window did not open"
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
    double_click_control "$start_pid" "Start menu entries" "Open RX-5 User's Guide(.pdf)"
    expect_message "$start_pid" ' Install' "Was not able to open RX-5 User's Guide."
    step "  a double-click ran the user's guide"
    press F1
    expect_message "$start_pid" ' Install' "Was not able to open RX-5 User's Guide."
    step "  F1 ran the user's guide"
    press alt+F4
    ended "$start_pid" || fail "Alt+F4 did not end RX5Start"
    step "  Alt+F4 ended it"
}

