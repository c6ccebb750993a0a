#!/usr/bin/env bash
# Installs every Debian 12 package the toolkit builds, tests, packages and runs with. Idempotent: it
# installs only what is missing and refreshes the package lists only when they are missing or
# older than a day. Runs as root, or through sudo when it is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format git clang libclang-rt-14-dev
    qt6-base-dev libgl-dev libasio-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev libgit2-dev
    iproute2 procps python3 python3-pyftpdlib curl time xvfb
    libxcb1-dev
    icewm xdotool x11-utils x11-apps netpbm xclip dbus at-spi2-core python3-gi gir1.2-atspi-2.0
    file groff-base desktop-file-utils lintian
    ansible-core python3-pycodestyle
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n fonts-noto-cjk locales
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# The desktop check runs the windows on a Japanese desktop too (LANG=ja_JP.UTF-8).
locale -a 2>/dev/null | grep -qx 'ja_JP.utf8' || missing_locale=1
if [[ ${#missing[@]} -eq 0 && -z "${missing_locale:-}" ]]; then
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null ||
        { echo "setup: run as root to install: ${missing[*]} ${missing_locale:+ja_JP.UTF-8}" >&2; exit 1; }
    as_root=(sudo)
fi

if [[ ${#missing[@]} -gt 0 ]]; then
    lists=/var/lib/apt/lists
    if [[ -z $(find "$lists" -maxdepth 1 -name '*Packages*' -mmin -1440 2>/dev/null | head -n 1) ]]; then
        "${as_root[@]}" apt-get update -qq
    fi
    echo "setup: installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [[ -n "${missing_locale:-}" ]]; then
    echo "setup: making the locale ja_JP.UTF-8"
    "${as_root[@]}" localedef -i ja_JP -c -f UTF-8 ja_JP.UTF-8
fi
