#!/usr/bin/env bash
# cmake --install into a scratch prefix puts every piece in its place, and the
# installed launcher reads a copy of the installed example image.
set -euo pipefail
build_dir=$1
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$scratch/usr" >/dev/null
for file in bin/quarn-uninstall bin/quarn-write-shortcut share/man/man1/quarn-uninstall.1.gz \
            share/man/man1/quarn-write-shortcut.1.gz share/doc/quarn-uninstall/copyright \
            share/icons/hicolor/32x32/apps/quarn-uninstall.png share/icons/hicolor/128x128/apps/quarn-uninstall.png \
            share/bash-completion/completions/quarn-uninstall share/doc/quarn-uninstall/README.md \
            share/quarn-uninstall/examples/machine/system.reg \
            share/quarn-uninstall/examples/machine/drive_c/STARNOTE/INSTALL.LOG \
            share/applications/quarn-uninstall.desktop share/mime/packages/quarn-uninstall.xml; do
    [ -e "$scratch/usr/$file" ] || fail "$file was not installed"
done
for size in 32 64 128; do
    picture="$(file "$scratch/usr/share/icons/hicolor/${size}x${size}/apps/quarn-uninstall.png")"
    [[ $picture == *"PNG image data, $size x $size"* ]] || fail "the ${size}x${size} icon is $picture"
done
grep -qx "Icon=quarn-uninstall" "$scratch/usr/share/applications/quarn-uninstall.desktop" || fail "the desktop entry names no icon"
[ -L "$scratch/usr/share/quarn-uninstall/examples/machine/dosdevices/c:" ] || fail "the example's drive link is gone"

man_page="$(zcat "$scratch/usr/share/man/man1/quarn-uninstall.1.gz")"
! grep -q "@[A-Z_]*@" <<<"$man_page" || fail "the man page keeps a placeholder: $(grep "@[A-Z_]*@" <<<"$man_page")"
grep -qF "$scratch/usr/share/quarn-uninstall/examples/machine" <<<"$man_page" || fail "the man page names another example path"

cp -a "$scratch/usr/share/quarn-uninstall/examples/machine" "$scratch/machine"
listing="$("$scratch/usr/bin/quarn-uninstall" --prefix "$scratch/machine" --list 'C:\STARNOTE\INSTALL.LOG')" \
    || fail "the installed launcher could not list the example"
[[ $listing == "Title: Starling Notes 1.2"* ]] || fail "unexpected listing: $listing"
echo "install: every piece in place"
