#!/usr/bin/env bash
# Runs RX5Uty, RX5XmlUpdate and RX5Start as a user meets them: on a virtual X display (Xvfb) with a
# window manager (IceWM), at the scale factors 1 and 1.5, driven by real key presses and mouse
# clicks (xdotool) on controls found by their accessible names (AT-SPI). Fails when a flow does not
# reach its expected window or message. Everything it sends goes to the loopback network:
# simulated devices (rx5-devsim) on a free port, searched through 127.255.255.255. The whole check
# runs in a network namespace of its own with only loopback up, so that an address typed wrong
# cannot leave the machine. One flow file per program in scripts/desktop/.
#
#   scripts/desktop-check.sh [--screenshots DIR] [BUILD_DIR]
#
# The flows run at both scales in English, then once more on a Japanese desktop
# (LANG=ja_JP.UTF-8). BUILD_DIR defaults to build/default (built by scripts/test.sh). Screenshots
# go to a folder of the run, kept when a flow fails; --screenshots docs refreshes the pictures of
# docs/ (English and Japanese).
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
            sed -n '2,15s/^# \{0,1\}//p' "$0"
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
bin=$(realpath "$bin")  # RX5Start runs in a disc folder of its own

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


source scripts/lib/devsim.sh
source scripts/desktop/lib.sh
source scripts/desktop/rx5uty.sh
source scripts/desktop/rx5uty_detailed.sh
source scripts/desktop/rx5xmlupdate.sh
source scripts/desktop/rx5start.sh

start_desktop
for scale in 1 1.5; do
    export QT_SCALE_FACTOR=$scale
    rx5uty_flows
    detailed_flows
    xml_update_flows
    rx5start_flows
done

# Once more on a Japanese desktop: the same flows find the controls by the same English
# accessible names, and look for the titles and messages in Japanese.
english_shots=$shots
shots=$work/screenshots-ja
mkdir -p "$shots"
language=ja
export LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= PYTHONUTF8=1
for scale in 1 1.5; do
    export QT_SCALE_FACTOR=$scale
    step "on a Japanese desktop at scale $scale"
    rx5uty_flows
    detailed_flows
    xml_update_flows
    rx5start_flows
done

if [[ -n "$readme_shots" ]]; then
    cp "$english_shots/network-settings-1.png" "$readme_shots/desktop-network-settings.png"
    cp "$english_shots/rx5uty-1.5-search.png" "$readme_shots/desktop-rx5uty-scale-1.5.png"
    cp "$english_shots/rx5start-1.png" "$readme_shots/rx5start.png"
    for shot in rx5uty-1-search:rx5uty-ja detailed-1:rx5uty-detailed-ja editor-1:rx5uty-editor-ja \
        network-settings-1:desktop-network-settings-ja rx5uty-1.5-search:desktop-rx5uty-ja-scale-1.5 \
        rx5xmlupdate-1:rx5xmlupdate-ja rx5start-1:rx5start-ja; do
        cp "$shots/${shot%%:*}.png" "$readme_shots/${shot#*:}.png"
    done
fi
step "all flows passed"
