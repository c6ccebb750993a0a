# RX5Uty on a desktop: the "Detailed Network Settings" page and its editor against a simulated
# device over HTTP. Sourced by scripts/desktop-check.sh after lib.sh and rx5uty.sh.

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
    export XDG_CONFIG_HOME=$work/config-detailed-$scale${language:+-$language} RX5UTY_HOME=$work/data-detailed-$scale${language:+-$language}
    step "RX5Uty detailed settings at scale $scale"
    start_simulator devsim-http --udp-port 0 --devices 1 --first-ip 127.0.0.10 --http-port 0 \
        --restart-time 1 --processing-time 1
    local http_port
    http_port=$(devsim_port "$work/devsim-http.out" http)
    start_rx5uty

    click_control "$rx5uty" "Detailed Network Settings"
    # A click into the address's first box selects it: the whole address typed lands box by box.
    click_control "$rx5uty" "IP Address" "Address part 1"
    type_keys 127.0.0.10
    click_control "$rx5uty" "Login ID"
    type_keys vyx-user
    click_control "$rx5uty" Password
    type_keys qmr-tulvex
    click_control "$rx5uty" "Port Number"
    press ctrl+a
    type_keys "$http_port"
    click_control "$rx5uty" "Get Settings"
    expect_message "$rx5uty" RX5Uty "Reception Successful"
    window_shot "$main" "detailed-$scale"

    click_control "$rx5uty" "Change Settings"
    local editor
    editor=$(wait_window "$rx5uty" "^$(shown 'Detailed network Settings')\$") || fail "the editor did not open"
    sleep 0.3
    expect_on_screen "$editor" "the editor" "$main"
    # F1 opens the help at the editor's topic; Esc closes it.
    press F1
    local help
    help=$(wait_window "$rx5uty" "^$(shown 'How to Use RX-5 Settings Utility')\$") || fail "F1 did not open the help"
    sleep 0.3
    expect_on_screen "$help" "the editor's help"
    press Escape
    wait_gone "$help" || fail "Esc did not close the editor's help"
    click_control "$rx5uty" "Wireless LAN Settings" ON
    # Alt+E: the ESS-ID, scrolled into view where the screen is too low for the groups.
    press alt+e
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
    click_control "$rx5uty" "Get Settings"
    expect_message "$rx5uty" RX5Uty "Reception Successful"
    expect_device_settings "Main Office" "+05:00" "the device's settings did not change"
    step "  read, changed, sent, restarted and read again"

    # The settings history entry of that send, sent again, sends what was sent the first time.
    press alt+t alt+Down Return  # "Settings History", its first entry
    press alt+s                  # "Change Settings"
    editor=$(wait_window "$rx5uty" "^$(shown 'Detailed network Settings')\$") || fail "the editor did not open"
    sleep 0.3
    # Enter in a field presses the default button, "Send Settings".
    click_control "$rx5uty" "Wireless LAN ESS-ID"
    press Return
    expect_message "$rx5uty" RX5Uty \
        "To activate the settings it is necessary to restart the communication function."
    expect_message "$rx5uty" RX5Uty "It may take the RX-5 about 1 minute to restart."
    press Escape
    wait_gone "$editor" || fail "Esc did not close the editor"
    sleep 2  # the device's restart
    click_control "$rx5uty" "Get Settings"
    expect_message "$rx5uty" RX5Uty "Reception Successful"
    expect_device_settings "Main Office" "+05:00" "the settings history entry sent other values"
    step "  a settings history entry sent again: the same settings"

    # After a read that fails, nothing of the device read before is offered for the next one.
    click_control "$rx5uty" "IP Address" "Address part 1"
    type_keys 127.0.0.99
    click_control "$rx5uty" "Get Settings"
    expect_message "$rx5uty" RX5Uty "Network Details : Communication Error(Connection Error)"
    press alt+s  # "Change Settings": the editor opens empty
    editor=$(wait_window "$rx5uty" "^$(shown 'Detailed network Settings')\$") || fail "the editor did not open"
    sleep 0.3
    press Return
    expect_message "$rx5uty" RX5Uty "IP Address Error"
    press Escape
    wait_gone "$editor" || fail "Esc did not close the editor"
    step "  a failed read leaves nothing of the device read before"
    press alt+m x
    wait_gone "$main" || fail "Menu > Exit did not end RX5Uty"
    kill "$devsim_pid" 2>/dev/null || true
}

