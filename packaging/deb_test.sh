#!/usr/bin/env bash
# The .deb as CPack makes it passes lintian without an error or a warning,
# and holds the pieces Debian asks for: the copyright file, the changelog and
# the compressed man pages of both programs.
#   deb_test.sh BUILD_DIR
set -uo pipefail
build_dir=$1
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 \
    || fail "cpack: $(cat "$scratch/cpack.log")"
deb="$(ls "$scratch"/*.deb)"
contents="$(dpkg-deb -c "$deb")"
for file in usr/share/doc/quarn-uninstall/copyright usr/share/doc/quarn-uninstall/changelog.gz \
            usr/share/man/man1/quarn-uninstall.1.gz usr/share/man/man1/quarn-write-shortcut.1.gz; do
    grep -q " \./$file\$" <<<"$contents" || fail "$file is not in the package"
done
# The desktop window's library is loaded at run time: dpkg-shlibdeps cannot see it.
[[ "$(dpkg-deb -f "$deb" Recommends)" == *libsdl2-2.0-0* ]] || fail "the package does not recommend libsdl2-2.0-0"
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
[[ $maintainer != *@localhost* ]] || fail "the maintainer is $maintainer"
# Root is told that running lintian as root is not recommended: not a finding.
tags="$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1)" \
    || fail "lintian: $(grep -v 'root privileges' <<<"$tags")"
echo "deb: lintian finds no error or warning"
