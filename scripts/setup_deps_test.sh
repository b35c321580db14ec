#!/usr/bin/env bash
# The set-up script on a machine that lacks packages: the dry mode names them
# and installs nothing; the install mode hands exactly them to apt-get.
set -euo pipefail
script="$(cd "$(dirname "$0")" && pwd)/setup-deps"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Stand-ins for apt-get and sudo that only record how they were called.
mkdir "$scratch/bin"
for tool in apt-get sudo; do
  cat > "$scratch/bin/$tool" <<TOOL
#!/usr/bin/env bash
echo "$tool \$*" >> "$scratch/calls"
[ "$tool" = sudo ] && exec "\$@"
exit 0
TOOL
  chmod +x "$scratch/bin/$tool"
done
export PATH="$scratch/bin:$PATH"
fail() { echo "FAIL: $*" >&2; exit 1; }

out="$(QUARN_PRETEND_MISSING="liblnk-dev libcli11-dev" "$script" --dry-run)" || fail "--dry-run exited $?"
grep -q "missing: libcli11-dev liblnk-dev" <<<"$out" || fail "--dry-run did not list the missing packages: $out"
grep -q "apt-get install -y libcli11-dev liblnk-dev" <<<"$out" || fail "--dry-run did not show the command: $out"
[ ! -e "$scratch/calls" ] || fail "--dry-run ran: $(cat "$scratch/calls")"

status=0
QUARN_PRETEND_MISSING="libpng-dev" "$script" --check >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "--check with a missing package exited $status, not 1"
[ ! -e "$scratch/calls" ] || fail "--check ran: $(cat "$scratch/calls")"

QUARN_PRETEND_MISSING="libpng-dev" "$script" >/dev/null || fail "the install exited $?"
grep -q "apt-get update" "$scratch/calls" || fail "no apt-get update: $(cat "$scratch/calls")"
grep -q "apt-get install -y libpng-dev -qq$" "$scratch/calls" || fail "wrong install: $(cat "$scratch/calls")"
echo "setup-deps: dry run, check and install as expected"
