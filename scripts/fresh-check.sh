#!/usr/bin/env bash
# Runs the README's test command on a fresh Debian 12 machine: builds a minimal root with
# debootstrap, puts this tree into it (as a fresh clone of HEAD, or with --archive as an unpacked
# source archive without git), runs scripts/test.sh there as root, then installs the Debian
# package that run made with apt and looks for the programs, the menu entries and the manual page.
# Needs root and the Debian mirror; it takes a while (the root installs every package the
# toolkit needs).
#
#   sudo scripts/fresh-check.sh [--archive] [--keep] [ROOT]
#
# ROOT defaults to /var/tmp/rx5-fresh-root; it is made anew on every run. --keep leaves it in
# place afterwards for a look inside.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=clone
keep=no
root=/var/tmp/rx5-fresh-root
for argument in "$@"; do
    case "$argument" in
        --archive) mode=archive ;;
        --keep) keep=yes ;;
        -h | --help)
            sed -n '2,12s/^# \{0,1\}//p' "$0"
            exit 0
            ;;
        -*)
            echo "fresh-check: unknown option $argument" >&2
            exit 2
            ;;
        *) root=$argument ;;
    esac
done
if [[ $(id -u) -ne 0 ]]; then
    echo "fresh-check: run as root (debootstrap and chroot need it)" >&2
    exit 2
fi
if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

cleanup() {
    # Everything mounted below the root goes, including what the tests' namespaces left.
    umount -R -l "$root" 2>/dev/null || true
    if [[ $keep == no ]]; then
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

rm -rf --one-file-system "$root"
echo "== debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null

tree=$root/src/rx5-toolkit
mkdir -p "$tree"
if [[ $mode == clone ]]; then
    git clone -q --no-local . "$tree"
else
    git archive --format=tar HEAD | tar -x -C "$tree"
fi
echo "== tree in place as a $mode of $(git rev-parse --short HEAD)"

# What an installed machine has and a bare debootstrap root lacks: the root is a mount point of
# its own (network namespaces remount it), the kernel's file systems are there, localhost is in
# /etc/hosts, and the resolver knows the package mirror.
mount --bind "$root" "$root"
for fs in proc sys dev dev/pts; do
    mount --bind "/$fs" "$root/$fs"
done
mkdir -p "$root/run/netns"
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"

echo "== scripts/test.sh inside the fresh root"
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive /bin/bash -c "cd /src/rx5-toolkit && $1"
}
in_root 'scripts/test.sh'

echo "== the package installs with apt"
in_root 'apt-get install -y -qq --no-install-recommends man-db ./build/default/package/rx5-toolkit_*.deb >/dev/null &&
    for program in RX5Uty RX5XmlUpdate RX5Start rx5ctl rx5-devsim; do command -v "$program"; done &&
    rx5ctl --version && man -w rx5ctl &&
    desktop-file-validate /usr/share/applications/rx5uty.desktop \
        /usr/share/applications/rx5xmlupdate.desktop /usr/share/applications/rx5start.desktop &&
    dpkg -r rx5-toolkit >/dev/null'
echo "== fresh-check: passed ($mode), the package installed and removed"
