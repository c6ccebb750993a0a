#!/usr/bin/env bash
# rx5ctl on a PC with two device networks: a client namespace holds two cards, each a veth
# pair to a namespace of its own with simulated devices. A search out of one card finds that
# network's devices and no others; set-ip and a plan go out of the chosen card and are verified
# there. Nothing leaves the namespaces. Needs root and iproute2; exits 77 (skipped) otherwise.
set -uo pipefail
rx5ctl=$1
devsim=$2

if [[ $(id -u) -ne 0 ]] || ! command -v ip >/dev/null; then
    echo "skipped: needs root and iproute2 to make network namespaces"
    exit 77
fi

tag="rx5i$$"
client="${tag}c"
north="${tag}n"
south="${tag}s"
card_n="${tag}n0"
card_s="${tag}s0"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    ip netns del "$client" 2>/dev/null
    ip netns del "$north" 2>/dev/null
    ip netns del "$south" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if ! ip netns add "$client" 2>"$work/err"; then
    echo "skipped: network namespaces cannot be made here: $(cat "$work/err")"
    exit 77
fi
set -e
ip netns add "$north"
ip netns add "$south"
ip -n "$client" link set lo up

# One network per card: the client's card_X at .1, the devices' namespace at .2.
join() {
    local namespace=$1 card=$2 network=$3
    ip link add "$card" type veth peer name "${card%0}1"
    ip link set "$card" netns "$client"
    ip link set "${card%0}1" netns "$namespace"
    ip -n "$client" addr add "$network.1/24" broadcast "$network.255" dev "$card"
    ip -n "$namespace" addr add "$network.2/24" broadcast "$network.255" dev "${card%0}1"
    ip -n "$client" link set "$card" up
    ip -n "$namespace" link set "${card%0}1" up
    ip -n "$namespace" link set lo up
}
join "$north" "$card_n" 10.201.0
join "$south" "$card_s" 10.202.0

start_devices() {
    local namespace=$1
    shift
    ip netns exec "$namespace" "$devsim" "$@" >"$work/$namespace.out" &
    pids+=($!)
    for _ in $(seq 50); do
        [[ -s "$work/$namespace.out" ]] && break
        sleep 0.1
    done
}
start_devices "$north" --devices 2 --first-ip 10.201.0.11
start_devices "$south" --device 00-80-92-00-0b-01,10.202.0.21,255.255.255.0 \
    --device 00-80-92-00-0b-02,10.202.0.22,255.255.255.0 \
    --device 00-80-92-00-0b-03,10.202.0.23,255.255.255.0
set +e

fail() {
    echo "FAILED: $*"
    exit 1
}

in_client() {
    ip netns exec "$client" "$rx5ctl" "$@"
}

cards=$(in_client interfaces --json)
echo "interfaces: $cards"
[[ "$cards" == *"{\"name\": \"$card_n\", \"ip\": \"10.201.0.1\", \"mask\": \"255.255.255.0\", \"broadcast\": \"10.201.0.255\"}"* ]] ||
    fail "interfaces lacks $card_n"
[[ "$cards" == *"{\"name\": \"$card_s\", \"ip\": \"10.202.0.1\", \"mask\": \"255.255.255.0\", \"broadcast\": \"10.202.0.255\"}"* ]] ||
    fail "interfaces lacks $card_s"

found=$(in_client search --interface "$card_n" --csv 2>"$work/err")
status=$?
echo "search on $card_n: $found"
[[ $status -eq 0 ]] || fail "search exited $status: $(cat "$work/err")"
expected=$'IP Address,Subnet Mask,MAC Address\n10.201.0.11,255.255.255.0,00-80-92-00-00-01\n10.201.0.12,255.255.255.0,00-80-92-00-00-02'
[[ "$found" == "$expected" ]] || fail "expected $expected"

found=$(in_client search --interface "$card_s" --repeat 3 --csv 2>"$work/err")
status=$?
echo "search on $card_s: $found"
[[ $status -eq 0 ]] || fail "search exited $status: $(cat "$work/err")"
expected=$'IP Address,Subnet Mask,MAC Address\n10.202.0.21,255.255.255.0,00-80-92-00-0b-01\n10.202.0.22,255.255.255.0,00-80-92-00-0b-02\n10.202.0.23,255.255.255.0,00-80-92-00-0b-03'
[[ "$found" == "$expected" ]] || fail "expected $expected"

result=$(RX5_PASSWORD=qmr-tulvex in_client set-ip --interface "$card_s" --mac 00-80-92-00-0b-02 \
    --ip 10.202.0.32 --mask 255.255.255.0 --login-id vyx-user --verify 2>"$work/err")
status=$?
echo "set-ip on $card_s: $result"
[[ $status -eq 0 ]] || fail "set-ip exited $status: $(cat "$work/err")"
[[ "$result" == *"Verified: 00-80-92-00-0b-02 answers at 10.202.0.32 255.255.255.0" ]] ||
    fail "set-ip was not verified"

printf '# north\n00-80-92-00-00-01,10.201.0.41,255.255.255.0\n00-80-92-00-00-02,10.201.0.42,255.255.255.0\n' \
    >"$work/plan.csv"
result=$(RX5_PASSWORD=qmr-tulvex in_client set-ip --interface "$card_n" --plan "$work/plan.csv" \
    --login-id vyx-user --verify 2>"$work/err")
status=$?
echo "plan on $card_n: $result"
[[ $status -eq 0 ]] || fail "the plan exited $status: $(cat "$work/err")"
[[ "$result" == *"2 of 2 rows done." ]] || fail "the plan was not done"

# A card the PC does not have is named as such, and nothing is searched.
result=$(in_client search --interface "${tag}x0" 2>&1)
status=$?
echo "search on a missing card: $result"
[[ $status -eq 1 && "$result" == "No network card \"${tag}x0\" is up with an IPv4 address."* ]] ||
    fail "a missing card gave $status: $result"
echo "passed"
