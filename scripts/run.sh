#!/usr/bin/env bash
# The main job on loopback: starts simulated RX-5 devices and the settings utility RX5Uty
# against them. Without a display it runs the same job with rx5ctl: search, give one device a
# new address, and search again to show it at its new address.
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

start_devices() {
    "$bin/device_simulator/rx5-devsim" --udp-port "$1" --devices "$devices" >"$output" 2>/dev/null &
    simulator=$!
    for _ in $(seq 50); do
        [[ -s "$output" ]] && return 0
        kill -0 "$simulator" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The devices listen on the RX-5 port, so RX5Uty finds them with its default ports. When that
# port is taken, any free port will do; rx5ctl is told the port.
if ! start_devices 62102; then
    start_devices 0 || { echo "run: the simulated devices did not start" >&2; exit 1; }
fi
port=$(sed -n 's/^rx5-devsim: listening on udp port \([0-9]*\).*/\1/p' "$output")
cat "$output"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && "${RX5_RUN_CLI:-}" != 1 ]]; then
    echo
    echo "Starting RX5Uty. Press Search to find the simulated devices."
    [[ "$port" == 62102 ]] || echo "The devices listen on port $port: press Ctrl+Y+N on the page and enter it as Send port."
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
