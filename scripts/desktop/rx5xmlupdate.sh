# RX5XmlUpdate on a desktop. Sourced by scripts/desktop-check.sh after lib.sh.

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
    # A device's disks and a file of their own for each run: a file left by an earlier run
    # would stand for the upload before it begins.
    local run=$scale${language:+-$language}
    local disks="$work/disks-$run" xml="$work/panel-$run.xml"
    # About 300 blocks: the server, pausing 20 ms before each, takes some six seconds.
    {
        printf '<?xml version="1.0"?>\n<panel scale="%s">\n' "$scale"
        awk 'BEGIN { for (i = 0; i < 15000; ++i) printf "  <item n=\"%05d\"/>\n", i }'
        printf '</panel>\n'
    } >"$xml"
    start_simulator devsim-xml --udp-port 0 --devices 1 --first-ip 127.0.0.73 --http-port 0 \
        --restart-time 0.5 --ftp-block-delay 0.02 --disk-folder "$disks"
    local http_port ftp_port
    http_port=$(devsim_port "$work/devsim-xml.out" http)
    ftp_port=$(devsim_port "$work/devsim-xml.out" ftp)

    mkdir -p "$work/home-xml"
    XDG_CACHE_HOME=$work/cache-xml HOME=$work/home-xml "$bin/xml_updater/RX5XmlUpdate" \
        --http-port "$http_port" --ftp-port "$ftp_port" >"$work/rx5xmlupdate.log" 2>&1 &
    local updater=$!
    started+=("$updater")
    local window
    window=$(wait_window "$updater" "^$(shown 'RX-5 XML File Update')\$") || fail "RX5XmlUpdate did not open"
    sleep 0.5
    expect_on_screen "$window" "RX5XmlUpdate's window"

    # F1: the help page over the window; Esc closes it and leaves the window.
    press F1
    local help
    help=$(wait_window "$updater" "^$(shown 'How to Use RX-5 XML File Update')\$") || fail "F1 did not open the help"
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
    chooser=$(wait_window "$updater" "^$(shown 'Open')\$") || fail "Enter on XML-UPDATE did not open the file dialog"
    sleep 0.3
    expect_on_screen "$chooser" "the Open dialog"
    press ctrl+a
    type_keys "$xml"
    press Return
    wait_gone "$chooser" || fail "the Open dialog did not take the file"
    step "  file chosen, the update runs"

    # The upload: the device's copy of the file grows while the bar shows the blocks.
    local arrived="$disks/00-80-92-00-00-01/C:/www/panel-$run.xml" whole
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
    box=$(wait_window "$updater" "^$(shown 'XML File Update')\$" 2) || fail "Esc during the upload got no answer"
    (($(stat -c %s "$arrived") < whole)) || fail "the answer to Esc came only after the upload"
    text=$(box_text)
    [[ "$text" == "$(shown 'The update is still running. The window can be closed once it has ended, after the device has its settings back.')" ]] ||
        fail "Esc during the upload: \"$text\""
    press Return
    wait_gone "$box" || fail "the answer to Esc did not close"
    step "  Esc during the upload answered at once"

    # The update waits through two restarts of the device: about 25 seconds.
    box=$(wait_window "$updater" "^$(shown 'XML File Update')\$" 90) || fail "no message \"Update completed.\""
    screenshot "rx5xmlupdate-completed-$scale"  # the box's title bar, whole
    expect_message "$updater" 'XML File Update' "Update completed."
    cmp -s "$xml" "$arrived" || fail "the XML file did not arrive on the device"
    highlight_pixels "$window" | awk '{ exit !($1 < 3000) }' ||
        fail "the progress bar stayed after the upload"
    step "  the file is on the device"
    press Escape
    ended "$updater" || fail "Esc did not end RX5XmlUpdate"
    kill "$devsim_pid" 2>/dev/null || true
}

