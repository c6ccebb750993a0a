#!/usr/bin/env bash
# The bash completion of rx5ctl, run by bash as a user's Tab runs it: the verbs are those that
# `rx5ctl --help` lists, each verb's options those that `rx5ctl VERB --help` lists, and the
# values of the options that name files, cards, time limits and settings keys.
#
#   completion_test.sh RX5CTL COMPLETION_FILE
set -uo pipefail

rx5ctl=$1
completion=$2
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: $completion cannot be sourced" >&2; exit 1; }
[[ $(complete -p rx5ctl 2>/dev/null) == "complete -F _rx5ctl rx5ctl" ]] ||
    fail "the completion is not registered for rx5ctl"

# What Tab offers after the words of LINE (the last word is the one being completed), one a
# line, sorted.
offered() {
    local line=$1
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _rx5ctl
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

expect() {
    local line=$1 want=$2 got
    got=$(offered "$line")
    [[ $got == "$want" ]] || fail "'$line<Tab>' offers [$(tr '\n' ' ' <<<"$got")] instead of [$(tr '\n' ' ' <<<"$want")]"
}

help=$("$rx5ctl" --help) || fail "rx5ctl --help ended with $?"
verbs=$(sed -n 's/^ *\(usage:\)\{0,1\} *rx5ctl \([a-z][^ ]*\).*/\2/p' <<<"$help" | sort -u)
[[ -n $verbs ]] || fail "rx5ctl --help lists no verb"
expect "rx5ctl " "$(printf '%s\n' $verbs help --help --version | sort)"
expect "rx5ctl help " "$verbs"
expect "rx5ctl --v" "--version"

for verb in $verbs; do
    options=$({ "$rx5ctl" "$verb" --help | grep -o -- '--[a-z][a-z-]*'; echo --help; } | sort -u)
    expect "rx5ctl $verb --" "$options"
done
expect "rx5ctl get --sh" "--show-secrets"
expect "rx5ctl get --comm-time " "$(printf '%s\n' 3 5 8 10 12 | sort)"
expect "rx5ctl get --comm-time 1" "$(printf '%s\n' 10 12)"
expect "rx5ctl put --set time" "time_diff="
expect "rx5ctl put --host " ""
expect "rx5ctl search --interface l" "$(ls /sys/class/net | grep '^l' | sort)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/hosts one.txt" "$scratch/hosts two.txt" "$scratch/panel.xml"
expect "rx5ctl put --hosts $scratch/hosts" "$(printf '%s\n' "$scratch/hosts one.txt" "$scratch/hosts two.txt")"
expect "rx5ctl xml-update --host 10.0.0.5 $scratch/pa" "$scratch/panel.xml"

if [[ $failures -ne 0 ]]; then
    echo "$failures checks of the completion failed" >&2
    exit 1
fi
echo "the completion passed its checks"
