#!/usr/bin/env bash
# Builds the card manager and its data files (not the tests and benchmarks)
# and starts it from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target velmora velmora_data
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "The card manager is built, but it needs a graphical session: no DISPLAY or WAYLAND_DISPLAY is set." >&2
  echo "Start it from a desktop, or try it on a virtual screen:" >&2
  echo "  xvfb-run -a -s \"-screen 0 1280x800x24\" build/bin/velmora" >&2
  exit 1
fi
exec build/bin/velmora "$@"
