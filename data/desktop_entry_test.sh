#!/usr/bin/env bash
# The desktop entry is valid, and on a desktop that has it and the file type
# installed an INSTALL.LOG (in any letter case) that begins as the installer
# writes it is of that type and opens with Quarn Uninstall, while another
# .log file, and another program's install.log, stay what they were.
#   desktop_entry_test.sh LAUNCHER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
launcher="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$here/quarn-uninstall.desktop" || fail "desktop-file-validate"

# A data directory laid out as the install puts the two files.
data="$scratch/share"
mkdir -p "$data/mime/packages" "$data/applications" "$scratch/files" "$scratch/home"
cp "$here/quarn-uninstall-mime.xml" "$data/mime/packages/quarn-uninstall.xml"
cp /usr/share/mime/packages/freedesktop.org.xml "$data/mime/packages/"
cp "$here/quarn-uninstall.desktop" "$data/applications/"
XDG_DATA_DIRS="$data" update-mime-database "$data/mime" >/dev/null || fail "update-mime-database"
update-desktop-database "$data/applications" || fail "update-desktop-database"

# A desktop offers only applications whose program it finds.
export PATH="$(dirname "$launcher"):$PATH"
export XDG_DATA_HOME="$scratch/home" XDG_DATA_DIRS="$data" XDG_CONFIG_HOME="$scratch/home" XDG_CONFIG_DIRS="$scratch/home"
# gio's whole answer first, and what it said when it failed.
type_of() {
  local info
  info="$(gio info -a standard::content-type "$1" 2>&1)" || fail "gio info $1: $info"
  sed -n 's/^ *standard::content-type: //p' <<<"$info"
}
for name in INSTALL.LOG install.log Install.Log; do
  printf '*** Installation Started 01/02/1996 10:00 ***\r\nTitle: Demo\r\n' > "$scratch/files/$name"
  got="$(type_of "$scratch/files/$name")"
  [ "$got" = application/x-quarn-install-log ] || fail "$name is $got"
  rm "$scratch/files/$name"
done
printf 'a line\r\n' > "$scratch/files/SETUP.LOG"
got="$(type_of "$scratch/files/SETUP.LOG")"
[ "$got" != application/x-quarn-install-log ] || fail "SETUP.LOG is taken as an installation log"
# The content decides: another program's install.log, whose first line does
# not begin with "*** ", is a log file like any other, and a file of another
# name that begins so is not taken for one either.
mkdir "$scratch/files/other"
printf 'Installing foo 1.2\nok\n' > "$scratch/files/other/install.log"
got="$(type_of "$scratch/files/other/install.log")"
[ "$got" = text/x-log ] || fail "another program's install.log is $got"
printf '*** Notes ***\r\n' > "$scratch/files/NOTES.TXT"
got="$(type_of "$scratch/files/NOTES.TXT")"
[ "$got" != application/x-quarn-install-log ] || fail "NOTES.TXT is taken as an installation log"
# The whole answer first: a grep that stops reading at its match would kill
# gio with SIGPIPE, and pipefail would fail the test although all is well.
applications="$(gio mime application/x-quarn-install-log 2>&1)" || fail "gio mime: $applications"
grep -q "quarn-uninstall.desktop" <<<"$applications" || fail "no application for the type: $applications"
echo "desktop entry: valid; INSTALL.LOG opens with Quarn Uninstall"
