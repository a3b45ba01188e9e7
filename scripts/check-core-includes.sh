#!/usr/bin/env bash
# Fails when a core file (any source not under a ui/ folder; tests, benchmarks and
# fuzzers aside) includes a QtGui, QtWidgets or QtPrintSupport header, by any
# spelling: the core is QtCore alone.
# usage: check-core-includes.sh [core-build-dir]
# With the folder of a core-only build it also fails when velmora_core, the
# command-line tool or a core test there links a Qt module besides Core
# (Network, for the CardDAV client, and the tests' Qt Test need no window).
set -euo pipefail
cd "$(dirname "$0")/.."
qtinc=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
names=$( { ls "$qtinc/QtGui" "$qtinc/QtWidgets" "$qtinc/QtPrintSupport"; } 2>/dev/null | grep -v '\.' | sort -u | paste -sd'|')
[ -n "$names" ] || { echo "check-core-includes: no Qt headers found under $qtinc" >&2; exit 2; }
pattern="#[[:space:]]*include[[:space:]]*[<\"]((QtGui|QtWidgets|QtPrintSupport)/[^>\"]*|(${names}))[>\"]"
core=$(git ls-files -co --exclude-standard '*.cpp' '*.h' | grep -v -E '(^|/)ui/|^tests/|^bench/|^fuzz/' || true)
bad=$(grep -n -E "$pattern" $core || true)
if [ -n "$bad" ]; then
  echo "Core files include window headers (move the code to a ui/ folder):"
  echo "$bad"
  exit 1
fi

build=${1:-}
[ -n "$build" ] || exit 0
[ -f "$build/build.ninja" ] || { echo "check-core-includes: $build is no configured build" >&2; exit 2; }
allowed='Core|Network|Test'
bad=$(grep -E '^ *LINK_LIBRARIES = ' "$build/build.ninja" | grep -oE 'libQt6[A-Za-z]+\.so' | sort -u \
  | grep -vE "^libQt6($allowed)\.so$" || true)
# The build's link lines name every target's libraries; the binaries say what they load.
if [ -n "$bad" ]; then
  offenders=$(awk '/^build .*: CXX_EXECUTABLE_LINKER|^build .*: CXX_SHARED_LIBRARY_LINKER/ {t=$2}
    /^ *LINK_LIBRARIES = / && /libQt6/ {print t, $0}' "$build/build.ninja" \
    | grep -E "libQt6[A-Za-z]+\.so" \
    | while read -r target rest; do
        for lib in $(grep -oE 'libQt6[A-Za-z]+\.so' <<<"$rest" | sort -u); do
          grep -qE "^libQt6($allowed)\.so$" <<<"$lib" || echo "${target%:} $lib"
        done
      done)
else
  offenders=
fi
for bin in "$build"/bin/* "$build"/tests/*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  head -c 4 "$bin" | grep -q 'ELF' || continue
  for lib in $(readelf -d "$bin" 2>/dev/null | grep -oE 'libQt6[A-Za-z]+\.so' | sort -u); do
    grep -qE "^libQt6($allowed)\.so$" <<<"$lib" || offenders+=$'\n'"$bin $lib"
  done
done
offenders=$(sed '/^$/d' <<<"$offenders" | sort -u)
if [ -n "$offenders" ]; then
  echo "Core targets link window modules of Qt (the core needs Qt Core alone):"
  echo "$offenders"
  exit 1
fi
