#!/usr/bin/env bash
# Brings the Japanese catalogue up to date with the texts the windows show:
#   scripts/update-translations.sh [CATALOGUE]   (default translations/rx5_ja.ts)
# New texts come in unfinished, texts no longer in the sources are dropped. The catalogue test
# runs it on a copy and fails while any entry is unfinished.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
catalogue=${1:-"$root/translations/rx5_ja.ts"}
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}

# The windows and the plain cores whose texts they show (marked with QT_TRANSLATE_NOOP).
cd "$root"
"$lupdate" -silent -locations none -no-obsolete -extensions cpp,h \
    common settings_utility xml_updater start_menu -ts "$catalogue"
