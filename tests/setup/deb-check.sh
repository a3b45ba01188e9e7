#!/usr/bin/env bash
# The Debian package of a build: its name, the dependencies dpkg-shlibdeps
# computed, and the system layout under /usr. Installing it on a fresh
# Debian is scripts/package-check.sh (not in CI: it downloads a system).
# usage: deb-check.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb-check: $*" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/velmora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work")"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6core6 libqt6widgets6 libqt6network6 libsodium23 libc6 qt6-qpa-plugins libcups2; do
  grep -Eq "(^|, )$p( |,|\$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/velmora usr/bin/velmora-cli usr/share/velmora/Zip.Cod usr/share/velmora/tip.txt \
  usr/share/velmora/logo.gif usr/share/velmora/help/index.htm usr/share/velmora/Photos/DefPhoto.gif \
  usr/share/applications/velmora.desktop usr/share/metainfo/velmora.metainfo.xml \
  usr/share/man/man1/velmora-cli.1 usr/share/icons/hicolor/48x48/apps/velmora.png \
  "usr/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")/velmora/velmora-network.so"; do
  grep -qx "./$f" <<<"$contents" || fail "the package lacks /$f"
done
for f in usr/bin/setup usr/setup.ini usr/share/velmora/Cards/; do
  ! grep -qx "./$f" <<<"$contents" || fail "the package holds the kit's /$f"
done
echo "deb-check: $(basename "$deb") is fine; Depends: $depends"
