#!/usr/bin/env bash
# The main job on loopback: starts simulated RX-5 devices, searches for them with rx5ctl, gives
# one of them a new address, and searches again to show it at its new address.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target rx5ctl rx5-devsim

bin=build/default
devices=${RX5_DEMO_DEVICES:-5}
output=$(mktemp)
"$bin/device_simulator/rx5-devsim" --udp-port 0 --devices "$devices" >"$output" &
simulator=$!
trap 'kill $simulator 2>/dev/null || true; rm -f "$output"' EXIT

for _ in $(seq 50); do
    [[ -s "$output" ]] && break
    sleep 0.1
done
port=$(sed -n 's/^rx5-devsim: listening on udp port \([0-9]*\).*/\1/p' "$output")
[[ -n "$port" ]] || { echo "run: the simulated devices did not start" >&2; exit 1; }
cat "$output"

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
