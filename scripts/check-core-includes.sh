#!/usr/bin/env bash
# Fails when a core file (any source not under a ui/ folder; tests, benchmarks and
# fuzzers aside) includes a QtGui, QtWidgets or QtPrintSupport header, by any
# spelling: the core is QtCore alone.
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
