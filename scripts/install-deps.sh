#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Quick when everything is present; needs root (or sudo) only when something is missing.
# Extra packages may be named on the command line (scripts/fuzz.sh adds clang).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-image-formats-plugins
  libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev
  # pinyin from names (ICU's transliteration); an independent vCard parser for the tests
  libicu-dev python3-vobject
  # the search cache's checksum (xxHash, from its header)
  libxxhash-dev
  fonts-noto-cjk
  # print jobs go to CUPS through libcups, so the print service's answer is known
  libcups2-dev
  # the printing tests read their PDF pages back with pdftotext and pdfinfo
  poppler-utils
  # links, help and mail open through xdg-open
  xdg-utils
  # the installer's menu entry is checked with desktop-file-validate
  desktop-file-utils
  # the installed metainfo is checked with appstreamcli; cpack's Debian package
  # computes its dependencies with dpkg-shlibdeps (which needs file)
  appstream dpkg-dev file
  # headless windows for the tests and screenshots
  xvfb xauth
  # CardDAV sync: passwords in the desktop's secret service; a real server and an
  # independent client for scripts/sync-check.sh
  libsecret-1-dev radicale vdirsyncer
  # the certificates of scripts/sync-check.sh's HTTPS server
  openssl
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

apt_opts=(-o DPkg::Lock::Timeout=600)
by_hand="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
run=(env DEBIAN_FRONTEND=noninteractive)
echo "These Debian packages are missing and will be installed: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "sudo is not installed. Run this as root, then start again:" >&2
    echo "  $by_hand" >&2
    exit 1
  fi
  echo "sudo may ask for your password to install them."
  if ! sudo -v; then
    echo "sudo was refused. Ask an administrator to run, as root:" >&2
    echo "  $by_hand" >&2
    exit 1
  fi
  # sudo drops the caller's environment: env passes the front end through.
  run=(sudo env DEBIAN_FRONTEND=noninteractive)
fi

mkdir -p build
log=build/install-deps.log
: >"$log"
if ! "${run[@]}" apt-get "${apt_opts[@]}" update -q >>"$log" 2>&1 \
  || ! "${run[@]}" apt-get "${apt_opts[@]}" install -y -q --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "Installing the packages failed; the whole output is in $log." >&2
  exit 1
fi
echo "Installed (apt's output is in $log)."
