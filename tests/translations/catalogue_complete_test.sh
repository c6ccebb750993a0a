#!/usr/bin/env bash
# Brings a copy of the Japanese catalogue up to date with the sources (lupdate, as
# scripts/update-translations.sh does for the real one) and fails when any entry is unfinished:
# a window text that is new, changed or never translated. Names each such text.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/translations/rx5_ja.ts" "$work/rx5_ja.ts"
"$root/scripts/update-translations.sh" "$work/rx5_ja.ts" >"$work/lupdate.log" 2>&1 ||
    { cat "$work/lupdate.log" >&2; exit 1; }

unfinished=$(python3 - "$work/rx5_ja.ts" <<'PYTHON'
import sys
import xml.etree.ElementTree as tree

for message in tree.parse(sys.argv[1]).iter("message"):
    translation = message.find("translation")
    if translation.get("type") == "unfinished" or not (translation.text or "").strip():
        print(repr(message.find("source").text))
PYTHON
)
if [[ -n "$unfinished" ]]; then
    echo "texts without a Japanese translation (run scripts/update-translations.sh):" >&2
    echo "$unfinished" >&2
    exit 1
fi
count=$(grep -c '<message>' "$work/rx5_ja.ts")
echo "catalogue complete: $count texts"
