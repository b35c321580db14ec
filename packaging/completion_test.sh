#!/usr/bin/env bash
# The bash completion as bash runs it: what it offers after each line typed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
launcher="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/images/one" "$scratch/images/two"
touch "$scratch/images/answers.txt"
cd "$scratch"
source "$here/quarn-uninstall.bash"

failures=0
# complete WORDS... : sets COMP_WORDS as bash splits the line (the last word is the one completed).
offers() {
    local expected=$1; shift
    COMP_WORDS=(quarn-uninstall "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quarn_uninstall
    local got="${COMPREPLY[*]}"
    if [[ $got != "$expected" ]]; then
        echo "FAIL: quarn-uninstall $* -> [$got], expected [$expected]" >&2
        failures=$((failures + 1))
    fi
}

offers "--host --history --help" --h
offers "--prefix" --pre
offers "win31 winnt win95" --host ""
offers "--host=winnt" --host=winn
offers "--prefix=images/one --prefix=images/two" --prefix=images/
offers "winnt" --host = winn
offers "plain" --ui pl
offers "window" --ui w
offers "800x600" --screen 8
offers "none" --ui = n
offers "images/one images/two" --prefix images/
offers "images/one images/two" --prefix = images/
offers "images/one images/two" --list --screenshots images/
offers "images/answers.txt" --answers images/a
offers "--trace" --prefix images/one --tr
# After the log path (or --) the words are the Windows command line: no options.
offers "" 'C:\APP\INSTALL.LOG' --tr
offers "" -- --tr
offers "images" --ui none imag

offers "-n" -n
offers "--allow-drive --answers --all --assume-yes --assume-no" --a
# Every option of the launcher, long and short, is offered.
while read -r name; do
    grep -q -- " $name[ \"]" "$here/quarn-uninstall.bash" || { echo "FAIL: $name is not completed" >&2; failures=$((failures + 1)); }
done < <("$launcher" --help | grep -oE -- '^  (-[a-zA-Z],)?--[a-z-]*' | sed 's/^  //' | tr ',' '\n')

[ "$failures" -eq 0 ] || exit 1
echo "completion: all cases as expected"
