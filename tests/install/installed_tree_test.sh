#!/usr/bin/env bash
# Checks the build tree installed under a prefix as a user and another program meet it: the
# programs run from there with the toolkit's libraries, the libraries build into a program of
# someone else's through pkg-config, the menu entries are valid and name installed programs and
# icons, and the manual page of rx5ctl is well formed and documents every command and option
# that `rx5ctl --help` lists.
#
#   installed_tree_test.sh PREFIX BINDIR LIBDIR DATADIR MANDIR VERSION CXX CXXFLAGS CONSUMER
#
# The folders are relative to PREFIX, as GNUInstallDirs names them; CXX and CXXFLAGS build
# CONSUMER (library_consumer.cpp) the way the libraries were built.
set -euo pipefail

prefix=$1 bindir=$prefix/$2 libdir=$prefix/$3 datadir=$prefix/$4 mandir=$prefix/$5
version=$6 cxx=$7 cxxflags=$8 consumer=$9
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for tool in desktop-file-validate groff pkg-config readelf file; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done
# Nothing outside the installed tree may help a program find its libraries.
unset LD_LIBRARY_PATH

echo "== programs"
for program in RX5Uty RX5XmlUpdate RX5Start rx5ctl rx5-devsim; do
    [[ -x $bindir/$program ]] || fail "$bindir/$program is not an installed program"
done
output=$("$bindir/rx5ctl" --version) || fail "rx5ctl --version ended with $?"
[[ $output == "rx5ctl $version" ]] || fail "rx5ctl --version printed '$output'"

echo "== libraries"
for library in VyxHttpClient OvFtpClientS; do
    soname=$(readelf -d "$libdir/lib$library.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [[ $soname == "lib$library.so.${version%%.*}" ]] || fail "lib$library has the SONAME '$soname'"
    [[ -L $libdir/$soname && -L $libdir/lib$library.so ]] || fail "lib$library lacks its links"
    [[ -f $prefix/include/$library.h ]] || fail "$library.h is not installed"
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046,SC2086
if "$cxx" -std=c++20 $cxxflags "$consumer" -o "$scratch/consumer" \
    $(pkg-config --cflags --libs VyxHttpClient OvFtpClientS) \
    -Wl,-rpath,"$(pkg-config --variable=libdir VyxHttpClient)"; then
    output=$("$scratch/consumer") || fail "the consumer of the libraries ended with $?"
    [[ $output == "-1 -1" ]] || fail "the libraries answered '$output' to refused arguments"
else
    fail "a program cannot be built against the libraries with their pkg-config flags"
fi

echo "== menu entries"
for entry in "$datadir"/applications/*.desktop; do
    name=$(basename "$entry" .desktop)
    report=$(desktop-file-validate "$entry" 2>&1) || fail "$name.desktop is not valid"
    [[ -z $report ]] || fail "desktop-file-validate: $report"
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [[ -x $bindir/$exec ]] || fail "$name.desktop starts '$exec', which is not installed"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [[ -f $datadir/icons/hicolor/scalable/apps/$icon.svg ]] || fail "$icon.svg is not installed"
    for size in 16 22 24 32 48 64 128 256; do
        png=$datadir/icons/hicolor/${size}x${size}/apps/$icon.png
        [[ $(file -b "$png" 2>&1) == "PNG image data, $size x $size,"* ]] ||
            fail "$png is not a $size x $size picture"
    done
done
count=$(find "$datadir/applications" -name '*.desktop' | wc -l)
[[ $count -eq 3 ]] || fail "$count menu entries instead of RX5Uty's, RX5XmlUpdate's and RX5Start's"

echo "== manual page"
page=$mandir/man1/rx5ctl.1.gz
source=$scratch/rx5ctl.1
gzip -dc "$page" >"$source" || fail "$page cannot be read"
warnings=$(groff -man -ww -z "$source" 2>&1)
[[ -z $warnings ]] || fail "groff warns about the manual page: $warnings"
grep -q "^\.TH RX5CTL 1 .*\"rx5-toolkit $version\"" "$source" ||
    fail "the manual page does not name version $version"
# Every command has a line in the synopsis, and every command and option a tagged paragraph of
# its own, in roff's spelling of "-".
help=$("$bindir/rx5ctl" --help) || fail "rx5ctl --help ended with $?"
commands=$(sed -n 's/^ *\(usage:\)\{0,1\} *rx5ctl \([^ ]*\).*/\2/p' <<<"$help" | sort -u)
options=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
tags=$(awk 'previous == ".TP" { print } { previous = $0 }' "$source")
for word in $(printf '%s\n' $commands $options | sort -u); do
    roff=${word//-/\\-}
    pattern="^\\.B[IR]? ${roff//\\/\\\\}( |$)"
    grep -Eq "$pattern" <<<"$tags" || fail "the manual page has no paragraph for $word"
done
for command in $commands; do
    roff=${command//-/\\-}
    grep -Eq "^\\.B rx5ctl ${roff//\\/\\\\}( |$)" "$source" ||
        fail "the manual page's synopsis lacks 'rx5ctl $command'"
done

if [[ $failures -ne 0 ]]; then
    echo "$failures checks of the installed tree failed" >&2
    exit 1
fi
echo "the installed tree passed its checks"
