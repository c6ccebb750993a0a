#!/usr/bin/env bash
# The main job on loopback: starts simulated RX-5 devices and the settings utility RX5Uty
# against them. Without a display it runs the same job with rx5ctl: search, give one device a
# new address, search again to show it at its new address, then read another device's detailed
# settings over HTTP, change them, restart it and read them again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target RX5Uty rx5ctl rx5-devsim

bin=build/default
devices=${RX5_DEMO_DEVICES:-5}
output=$(mktemp)
simulator=
trap '[[ -n "$simulator" ]] && kill "$simulator" 2>/dev/null; rm -f "$output"' EXIT

source scripts/lib/devsim.sh
# Devices at 127.0.0.10 and up also answer HTTP there, at a free port printed below.
start_devices() {
    local status=0
    devsim_start "$bin/device_simulator/rx5-devsim" "$output" --udp-port "$1" \
        --devices "$devices" --first-ip 127.0.0.10 --http-port 0 --restart-time 5 2>/dev/null ||
        status=1
    simulator=$devsim_pid
    return $status
}

# The devices listen on the RX-5 port, so RX5Uty finds them with its default ports. When that
# port is taken, any free port will do; rx5ctl is told the port.
if ! start_devices 62102; then
    start_devices 0 || { echo "run: the simulated devices did not start" >&2; exit 1; }
fi
port=$(devsim_port "$output" udp)
http_port=$(devsim_port "$output" http)
cat "$output"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && "${RX5_RUN_CLI:-}" != 1 ]]; then
    echo
    echo "Starting RX5Uty. Press Search to find the simulated devices."
    [[ "$port" == 62102 ]] || echo "The devices listen on port $port: press Ctrl+Y+N on the page and enter it as Send port."
    echo "To read a device's detailed settings, open the \"Detailed Network Settings\" page, choose"
    echo "\"IP Address\" and enter 127.0.0.10, Login ID vyx-user, Password qmr-tulvex, Port Number"
    echo "$http_port, then press \"Get Settings\"; \"Change Settings\" opens the editor."
    "$bin/settings_utility/RX5Uty" --broadcast 127.255.255.255
    exit 0
fi

# The loopback broadcast reaches the simulated devices; replies come back to port 62100.
network=(--broadcast 127.255.255.255 --send-port "$port" --recv-port "${RX5_RECV_PORT:-62100}")

echo
echo "== rx5ctl search"
"$bin/rx5ctl/rx5ctl" search "${network[@]}"

mac=$(sed -n '2s/^ *\([0-9a-f-]*\) .*/\1/p' "$output")
echo
echo "== rx5ctl set-ip --mac $mac --ip 10.0.0.200 --mask 255.255.255.0"
RX5_PASSWORD=qmr-tulvex "$bin/rx5ctl/rx5ctl" set-ip "${network[@]}" \
    --mac "$mac" --ip 10.0.0.200 --mask 255.255.255.0 --login-id vyx-user

echo
echo "== rx5ctl search --json"
"$bin/rx5ctl/rx5ctl" search "${network[@]}" --json

# The detailed settings of the last device over HTTP, in a data folder of this run only.
last=$(sed -n 's/^ *[0-9a-f-]* \(127\.[0-9.]*\) .*/\1/p' "$output" | tail -n 1)
export RX5UTY_HOME
RX5UTY_HOME=$(mktemp -d)
trap '[[ -n "$simulator" ]] && kill "$simulator" 2>/dev/null; rm -rf "$output" "$RX5UTY_HOME"' EXIT
http=(--host "$last" --port "$http_port" --login-id vyx-user)
echo
echo "== rx5ctl get ${http[*]}"
RX5_PASSWORD=qmr-tulvex "$bin/rx5ctl/rx5ctl" get "${http[@]}"
echo
echo "== rx5ctl put ${http[*]} --set wlan_enable=on --set 'wlan_group_id=Main Office' --set time_diff=-05:00 --restart"
RX5_PASSWORD=qmr-tulvex "$bin/rx5ctl/rx5ctl" put "${http[@]}" --set wlan_enable=on \
    --set "wlan_group_id=Main Office" --set time_diff=-05:00 --restart
echo
echo "== rx5ctl get ${http[*]} (after the restart)"
answered=no
for _ in $(seq 30); do
    sleep 1
    RX5_PASSWORD=qmr-tulvex "$bin/rx5ctl/rx5ctl" get "${http[@]}" 2>/dev/null && answered=yes && break
done
[[ $answered == yes ]] || { echo "run: the device did not answer within 30 seconds of its restart" >&2; exit 1; }
