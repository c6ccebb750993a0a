#!/usr/bin/env bash
# Builds the Debian package rx5-toolkit_VERSION_ARCH.deb with CPack from the build of a preset
# (default: release) and checks it: the files it holds against packaging/contents.txt, the
# dependencies dpkg-shlibdeps found, and lintian with no error and no warning but the accepted
# ones in packaging/lintian-accepted. The package lands in build/PRESET/package/.
#
#   scripts/package.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

out=build/$preset/package
rm -rf "$out"
echo "== cpack ($preset)"
cpack --config "build/$preset/CPackConfig.cmake" -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
debs=("$out"/rx5-toolkit_*.deb)
deb=${debs[0]}
echo "$deb"

fail() {
    echo "package: $*" >&2
    exit 1
}

# What the package holds: mode, path and link target of every file and link, with the machine's
# multiarch folder and the libraries' version written as placeholders.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(dpkg-deb -f "$deb" Version)
if ! diff -u packaging/contents.txt <(dpkg-deb -c "$deb" |
    awk '$1 !~ /^d/ { print $1, $6 ($7 == "->" ? " -> " $8 : "") }' |
    sed -e "s|/$multiarch/|/<multiarch>/|" -e "s|\.so\.$version|.so.<version>|g" |
    LC_ALL=C sort -k2); then
    fail "the files differ from packaging/contents.txt (- expected, + in the package)"
fi
if dpkg-deb -c "$deb" | awk '{ print $2 }' | grep -qv '^root/root$'; then
    fail "files not owned by root/root"
fi

# The dependencies come from the binaries.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libqt6network6; do
    [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

echo "== lintian"
status=0
report=$(lintian --fail-on error,warning --suppress-tags-from-file packaging/lintian-accepted \
    "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[[ $status -eq 0 ]] || fail "lintian reports an error or a warning that is not accepted"
echo "== package: $deb passed its checks"
