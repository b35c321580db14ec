#!/usr/bin/env bash
# Every option the launcher takes, long and short, is in the README's option
# table and in the man page.
set -uo pipefail
launcher=$1
source_dir=$2
failures=0
# Read whole before matching: a grep that stops at its match would end a
# writer to its pipe with SIGPIPE, which pipefail counts as a failure.
entries="$(grep -A1 '^\.TP' "$source_dir/docs/quarn-uninstall.1.in")"
while read -r name; do
    grep -q -- "^| .*\`$name[\` =\[]" "$source_dir/README.md" \
        || { echo "FAIL: $name is not in README.md's option table" >&2; failures=$((failures + 1)); }
    # An option's entry is the line after .TP, where "-" is written "\-".
    grep -qE -- "${name//-/\\\\-}([^a-z-]|$)" <<<"$entries" \
        || { echo "FAIL: $name is not in the man page" >&2; failures=$((failures + 1)); }
done < <("$launcher" --help | grep -oE -- '^  (-[a-zA-Z],)?--[a-z-]*' | sed 's/^  //' | tr ',' '\n')
[ "$failures" -eq 0 ] || exit 1
echo "options: all documented"
