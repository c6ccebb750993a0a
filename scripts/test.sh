#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test in the
# default (Debug) build and in the AddressSanitizer build, and the threaded tests in the
# ThreadSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

echo "== formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

jobs=$(nproc)
run_preset() {
    local preset=$1
    shift
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset tests"
    ctest --preset "$preset" -j "$jobs" "$@"
}

run_preset default
run_preset asan -LE bench
if ctest --test-dir build/default -N -L threaded | grep -q 'Total Tests: [1-9]'; then
    run_preset tsan -L threaded
fi
