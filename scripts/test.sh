#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test in the
# default (Debug) build, runs the programs' main flows on a virtual desktop, makes and checks
# the Debian package from the default build, runs every test in the AddressSanitizer build and
# the threaded tests in the ThreadSanitizer build, and runs each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# The sources to check: what git tracks in a clone, every source file in an unpacked archive.
source_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h'
    else
        find . \( -path ./build -o -path './build-*' \) -prune -o \
            -type f \( -name '*.cpp' -o -name '*.h' \) -print0
    fi
}

echo "== formatting"
source_files | xargs -0 -r clang-format --dry-run --Werror

jobs=$(nproc)

# Names each test that did not run in build $1 (results in JUnit file $2), with the reason it
# printed: a test that needs root or network namespaces skips itself where it cannot run, and
# that must show in the log rather than pass unnoticed.
report_skipped() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys, xml.etree.ElementTree as tree
for case in tree.parse(sys.argv[2]).getroot().iter("testcase"):
    if case.find("skipped") is not None:
        output = (case.findtext("system-out") or "").strip().splitlines()
        reason = output[-1] if output else "no reason given"
        print(f"== skipped in the {sys.argv[1]} build: {case.get('name')} ({reason})")
PY
}

run_preset() {
    local preset=$1
    shift
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset tests"
    local junit="$PWD/build/$preset/ctest-results.xml"
    ctest --preset "$preset" -j "$jobs" --output-junit "$junit" "$@"
    report_skipped "$preset" "$junit"
}

run_preset default
echo "== desktop check (Xvfb, IceWM, real key presses and clicks)"
scripts/desktop-check.sh build/default
scripts/package.sh default
run_preset asan -LE bench

# ThreadSanitizer: only the executables of the tests labelled "threaded" are built and run.
threaded_targets=$(ctest --test-dir build/default -N -L threaded --show-only=json-v1 |
    /usr/bin/python3 -c 'import json, os, sys
print(" ".join(sorted({os.path.basename(t["command"][0]) for t in json.load(sys.stdin)["tests"]})))')
if [[ -n "$threaded_targets" ]]; then
    echo "== tsan build ($threaded_targets)"
    cmake --preset tsan >/dev/null
    # shellcheck disable=SC2086
    cmake --build --preset tsan -j "$jobs" --target $threaded_targets
    echo "== tsan tests"
    ctest --preset tsan -j "$jobs" -L threaded --output-junit "$PWD/build/tsan/ctest-results.xml"
    report_skipped tsan "$PWD/build/tsan/ctest-results.xml"
fi

# Every fuzz target for 20 seconds (scripts/fuzz.sh runs them longer on demand).
echo "== fuzz"
scripts/fuzz.sh 20
