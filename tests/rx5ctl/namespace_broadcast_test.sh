#!/usr/bin/env bash
# rx5ctl against a simulated device over the real broadcast address 255.255.255.255, between
# two network namespaces joined by a veth pair. Nothing leaves the namespaces: the pair has no
# other end. Needs root and iproute2; exits 77 (skipped) where it cannot run.
set -uo pipefail
rx5ctl=$1
devsim=$2

if [[ $(id -u) -ne 0 ]] || ! command -v ip >/dev/null; then
    echo "skipped: needs root and iproute2 to make network namespaces"
    exit 77
fi

tag="rx5t$$"
client="${tag}a"
device="${tag}b"
work=$(mktemp -d)
cleanup() {
    [[ -n "${devsim_pid:-}" ]] && kill "$devsim_pid" 2>/dev/null
    wait 2>/dev/null
    ip netns del "$client" 2>/dev/null
    ip netns del "$device" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if ! ip netns add "$client" 2>"$work/err" || ! ip netns add "$device" 2>>"$work/err"; then
    echo "skipped: network namespaces cannot be made here: $(cat "$work/err")"
    exit 77
fi
set -e
ip link add "${tag}va" type veth peer name "${tag}vb"
ip link set "${tag}va" netns "$client"
ip link set "${tag}vb" netns "$device"
ip -n "$client" addr add 10.200.0.1/24 dev "${tag}va"
ip -n "$device" addr add 10.200.0.2/24 dev "${tag}vb"
ip -n "$client" link set "${tag}va" up
ip -n "$device" link set "${tag}vb" up
ip -n "$client" link set lo up
ip -n "$device" link set lo up
ip -n "$client" route add default dev "${tag}va"  # 255.255.255.255 needs a route out

# Default ports on both sides: the device listens on 62102, replies come back to 62100.
ip netns exec "$device" "$devsim" --devices 2 >"$work/devsim.out" &
devsim_pid=$!
for _ in $(seq 50); do
    [[ -s "$work/devsim.out" ]] && break
    sleep 0.1
done
set +e

fail() {
    echo "FAILED: $*"
    exit 1
}

found=$(ip netns exec "$client" "$rx5ctl" search --json 2>"$work/search.err")
status=$?
echo "search: $found"
[[ $status -eq 0 ]] || fail "search exited $status: $(cat "$work/search.err")"
expected='[{"ip": "10.0.0.1", "mask": "255.255.255.0", "mac": "00-80-92-00-00-01"}, {"ip": "10.0.0.2", "mask": "255.255.255.0", "mac": "00-80-92-00-00-02"}]'
[[ "$found" == "$expected" ]] || fail "expected $expected"

result=$(RX5_PASSWORD=qmr-tulvex ip netns exec "$client" "$rx5ctl" set-ip --mac 00-80-92-00-00-02 \
    --ip 10.0.0.20 --mask 255.255.255.0 --login-id vyx-user 2>"$work/set.err")
status=$?
echo "set-ip: $result"
[[ $status -eq 0 ]] || fail "set-ip exited $status: $(cat "$work/set.err")"

found=$(ip netns exec "$client" "$rx5ctl" search --json 2>/dev/null)
echo "search: $found"
[[ "$found" == *'"ip": "10.0.0.20", "mask": "255.255.255.0", "mac": "00-80-92-00-00-02"'* ]] ||
    fail "the device is not at its new address"
echo "passed"
