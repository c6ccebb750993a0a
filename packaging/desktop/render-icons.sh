#!/usr/bin/env bash
# Renders the menu icons of RX5Uty, RX5XmlUpdate and RX5Start from their SVG sources into the
# hicolor theme's sizes under icons/. Run it by hand after changing a source (it needs
# rsvg-convert, Debian librsvg2-bin) and commit the result: the build installs the PNG files.
set -euo pipefail
cd "$(dirname "$0")"

declare -A sources=(
    [rx5uty]=rx5uty.svg
    [rx5xmlupdate]=../../xml_updater/artwork/rx5xmlupdate_icon.svg
    [rx5start]=rx5start.svg
)
for size in 16 22 24 32 48 64 128 256; do
    folder=icons/hicolor/${size}x${size}/apps
    mkdir -p "$folder"
    for name in "${!sources[@]}"; do
        rsvg-convert -w "$size" -h "$size" "${sources[$name]}" -o "$folder/$name.png"
    done
done
