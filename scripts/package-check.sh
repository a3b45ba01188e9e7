#!/usr/bin/env bash
# Builds the Debian package and tries it as a new user on a fresh Debian 12:
# a minimal root made with mmdebstrap from Debian's mirror, the package
# installed there with apt (which fetches the dependencies the package
# names), then, as a normal user who never ran the program:
# - velmora-cli finds the shipped postal directory and keeps its cards in
#   ~/.local/share/velmora/ (a card added, listed, the folder private);
# - the menu entry passes desktop-file-validate, names an installed program
#   and an installed icon, and the metainfo passes appstreamcli;
# - the man page of velmora-cli is there;
# - the card manager starts (on Qt's offscreen screen) on the same data.
# Everything lives in a temporary folder, removed at the end.
#
# Needs: root (mmdebstrap builds the root with chroot), mmdebstrap, network to
# deb.debian.org, and a configured build. Not run in CI: it downloads a
# Debian system. Usage: scripts/package-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
# The root builder and the package tools are needed here alone.
scripts/install-deps.sh mmdebstrap dpkg-dev file
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || { echo "package-check: $build is not a configured build" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "package-check: run it as root (mmdebstrap needs chroot)" >&2; exit 2; }
mirror=${VELMORA_DEBIAN_MIRROR:-http://deb.debian.org/debian}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" -j "${JOBS:-6}"
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/package/velmora_*.deb)
echo "package-check: built $(basename "$deb")"
dpkg-deb -f "$deb" Depends

cat >"$work/as-user.sh" <<'USER'
set -euo pipefail
cd ~
fail() { echo "package-check: FAILED: $*" >&2; exit 1; }
[ ! -e ~/.local/share/velmora ] || fail "a data folder before the first start"
velmora-cli zip 石家庄 | grep -q '石家庄' || fail "velmora-cli zip finds no shipped place"
echo '{"Name":"王小明"}' | velmora-cli add '' >/dev/null || fail "velmora-cli add"
velmora-cli list '' | grep -q '王小明' || fail "velmora-cli list"
[ -f ~/.local/share/velmora/Cards/card.Crd ] || fail "the card is not in ~/.local/share/velmora/Cards/"
[ "$(stat -c %a ~/.local/share/velmora)" = 700 ] || fail "the data folder is not private"
[ -f ~/.local/share/velmora/Zip.Cod ] || fail "no Zip.Cod of the user's own"
# The card manager records its data folder once its window is up (the tips
# window of a first start then waits for the user).
QT_QPA_PLATFORM=offscreen velmora >/tmp/velmora.log 2>&1 &
manager=$!
for _ in $(seq 150); do
  grep -qs "^path=$HOME/.local/share/velmora/\$" ~/.config/velmora/velmora.ini && break
  sleep 0.2
done
kill -0 "$manager" 2>/dev/null || { cat /tmp/velmora.log >&2; fail "the card manager ended"; }
kill "$manager"
grep -qs "^path=$HOME/.local/share/velmora/\$" ~/.config/velmora/velmora.ini \
  || fail "the card manager did not start on ~/.local/share/velmora/"
echo "package-check: as $(id -un): velmora-cli and the card manager work"
USER

cat >"$work/as-root.sh" <<'ROOT'
set -euo pipefail
fail() { echo "package-check: FAILED: $*" >&2; exit 1; }
desktop-file-validate /usr/share/applications/velmora.desktop || fail "desktop-file-validate"
exec=$(sed -n 's/^Exec=//p' /usr/share/applications/velmora.desktop)
command -v "$exec" >/dev/null || fail "the menu entry's program $exec is not installed"
for size in 16 24 32 48 64 128; do
  [ -f /usr/share/icons/hicolor/${size}x${size}/apps/velmora.png ] || fail "no ${size}x${size} icon"
done
appstreamcli validate --no-net /usr/share/metainfo/velmora.metainfo.xml || fail "appstreamcli validate"
[ -f /usr/share/man/man1/velmora-cli.1.gz ] || [ -f /usr/share/man/man1/velmora-cli.1 ] || fail "no man page"
[ ! -w /usr/share/velmora ] || [ "$(id -u)" -eq 0 ] || fail "the shipped folder is writable"
useradd -m -s /bin/bash visitor
runuser -u visitor -- bash /tmp/as-user.sh
echo "package-check: the menu entry, icons, metainfo and man page are in place"
ROOT

echo "package-check: making a Debian 12 root from $mirror (a few minutes)"
mmdebstrap --variant=apt --mode=root \
  --include=desktop-file-utils,appstream,passwd \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="copy-in $work/as-user.sh $work/as-root.sh /tmp" \
  --customize-hook='chroot "$1" sh -c "chmod 644 /tmp/*.sh && apt-get install -y -q /tmp/velmora_*.deb"' \
  --customize-hook='chroot "$1" bash /tmp/as-root.sh' \
  bookworm "$work/root.tar" "$mirror" >"$work/mmdebstrap.log" 2>&1 \
  || { tail -n 40 "$work/mmdebstrap.log" >&2; echo "package-check: FAILED (the whole log was $work/mmdebstrap.log)" >&2; exit 1; }
grep 'package-check:' "$work/mmdebstrap.log"
echo "package-check: OK"
