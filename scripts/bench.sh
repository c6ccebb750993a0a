#!/usr/bin/env bash
# Builds the release preset and runs every side-by-side benchmark, then prints one line per
# figure: what was measured, our side, the peer's side and their ratio (ours / peer), with the
# goal where there is one. The benchmarks' own output is kept in build/release/bench-output/.
# Speed depends on what else the machine does: run it on a quiet machine (the load average is
# printed before and after) and repeat it to see the spread.
#
#   scripts/bench.sh [ROUNDS_SCALE]   # 1 (default) as in docs/performance.md; 0.2 for a quick look
set -euo pipefail
cd "$(dirname "$0")/.."

scale=${1:-1}
rounds() { awk -v n="$1" -v s="$scale" 'BEGIN { r = int(n * s + 0.5); print (r < 1 ? 1 : r) }'; }

scripts/setup.sh
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}
cmake --preset release >/dev/null
benchmarks=(http_exchange_bench http_steady_calls_bench bench_ftp_transfer bench_jis_conversions
    search_burst_bench rx5uty_start_bench fleet_backup_bench)
cmake --build --preset release -j "$(nproc)" --target "${benchmarks[@]}"

bin=build/release/bench
out=build/release/bench-output
mkdir -p "$out"
echo "== $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
run() {
    local name=$1
    shift
    echo "-- $name" >&2
    "$@" >"$out/$name.txt" 2>&1 || { cat "$out/$name.txt" >&2; echo "bench: $name failed" >&2; exit 1; }
}
run http_exchange "$bin/http_client/http_exchange_bench" --rounds "$(rounds 2000)"
run http_steady_calls "$bin/http_client/http_steady_calls_bench" --calls 10000
run ftp_transfer "$bin/ftp_client/bench_ftp_transfer" --file_mib 16 --rounds "$(rounds 11)"
run jis_conversions "$bin/ftp_client/bench_jis_conversions" --text_mib=16 --benchmark_color=false
run search_burst "$bin/discovery/search_burst_bench" --runs "$(rounds 9)"
run rx5uty_start "$bin/settings_utility/rx5uty_start_bench" --rounds "$(rounds 15)"
# 256 devices, 26 silent: the run with --jobs 1 takes about three minutes; a quick look leaves
# it out.
run fleet_backup "$bin/fleet/fleet_backup_bench" --devices 256 --silent 26 --jobs 32 \
    --serial "$(awk -v s="$scale" 'BEGIN { print (s >= 1 ? 1 : 0) }')"
echo "== load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The figure lines of every benchmark, as a table.
for name in http_exchange http_steady_calls ftp_transfer jis_conversions search_burst rx5uty_start \
    fleet_backup; do
    grep -o 'figure |.*' "$out/$name.txt" || true
done | sed 's/^figure | //' |
    awk -F' [|] ' '{ printf "%-64s | %-32s | %-34s | %s\n", $1, $2, $3, $4 }'
