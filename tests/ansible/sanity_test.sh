#!/usr/bin/env bash
# The collection builds as ansible-galaxy expects it, and passes ansible-test's sanity tests, offline: every test that runs with what Debian's
# ansible-core brings, and its pep8 test's pycodestyle settings through Debian's pycodestyle.
# Left out, because ansible-test installs their tools from PyPI into a virtual environment:
# ansible-doc (module_checks_test.py runs it on each module), import, pylint, runtime-metadata,
# validate-modules (module_checks_test.py compares documentation and accepted options) and yamllint.
#
#   sanity_test.sh COLLECTION_DIR
set -euo pipefail
collection=$(realpath "$1")
# Debian's Python, which has the ansible modules, before any other python3 on PATH.
export PATH=/usr/bin:/bin:$PATH
for tool in ansible-test python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/ansible_collections/rx5/toolkit
mkdir -p "$(dirname "$tree")"
cp -r "$collection" "$tree"
rm -f "$tree/CMakeLists.txt"
find "$tree" -name __pycache__ -prune -exec rm -rf {} +

python=$(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
offline=()
for test in ansible-doc import pylint runtime-metadata validate-modules yamllint pep8; do
    offline+=(--skip-test "$test")
done
cd "$tree"
ansible-test sanity --local --python "$python" "${offline[@]}" 2>&1 |
    grep -v '^WARNING: .*locale' || exit 1
echo "== ansible-galaxy collection build"
ansible-galaxy collection build --output-path "$work" . >/dev/null
tar -tzf "$work"/rx5-toolkit-*.tar.gz >"$work/archive.txt"
grep -qx 'plugins/modules/rx5_settings.py' "$work/archive.txt"

echo "== pep8 (pycodestyle with ansible-test's settings)"
python3 -m pycodestyle --max-line-length 160 --ignore E402,W503,W504,E741 plugins
