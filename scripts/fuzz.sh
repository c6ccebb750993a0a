#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (the preset fuzz: clang, ASan and UBSan) and runs each
# for a while, one after the other; stops with status 1 at the first finding.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is the time per target (default 600); without TARGETs every target runs. Inputs that
# reach new code are kept in build/fuzz/corpus/TARGET for the next run; the seeds in
# fuzz/corpus/TARGET are only read. A finding is written to build/fuzz/findings/ with the
# command that reproduces it; each target's output is in build/fuzz/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
if [[ ! $seconds =~ ^[1-9][0-9]*$ ]]; then
    sed -n '2,10s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
shift $(($# > 0 ? 1 : 0))

scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

build=build/fuzz
if [[ $# -gt 0 ]]; then
    targets=("$@")
else
    mapfile -t targets <"$build/fuzz/fuzzers.txt"
fi
mkdir -p "$build/findings" "$build/logs"

for target in "${targets[@]}"; do
    program=$build/fuzz/$target
    if [[ ! -x $program ]]; then
        echo "fuzz: no target $target (see $build/fuzz/fuzzers.txt)" >&2
        exit 2
    fi
    corpora=("$build/corpus/$target")
    mkdir -p "${corpora[0]}"
    [[ -d fuzz/corpus/$target ]] && corpora+=("fuzz/corpus/$target")
    log=$build/logs/$target.log
    # -timeout: one input that takes this long is a finding (a hang); -rss_limit_mb likewise
    # for memory.
    if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/findings/$target-" "${corpora[@]}" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        finding=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
        echo "fuzz: $target found a fault; reproduce it with: $program ${finding:-FILE}" >&2
        exit 1
    fi
    echo "fuzz: $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1)"
done
