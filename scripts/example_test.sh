#!/usr/bin/env bash
# examples/run-example as a newcomer first runs it, with nobody to ask (no
# terminal): it answers the shared-file question itself, says so, and ends
# with status 0.
#   example_test.sh LAUNCHER
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
output="$(QUARN_LAUNCHER="$(realpath "$1")" "$root/examples/run-example" --no-wait </dev/null 2>&1)" || status=$?
[ "$status" -eq 0 ] || fail "run-example exited $status: $output"
for expected in '"Remove Shared File?" is answered Yes' '(exit status 0: everything asked was undone)' \
                'Only in before/drive_c/windows/system: STARSANS.FOT'; do
  grep -qF -- "$expected" <<<"$output" || fail "no \"$expected\" in: $output"
done
! grep -q "declined" <<<"$output" || fail "a question was declined: $output"
echo "example: ends 0, the shared file answered Yes"
