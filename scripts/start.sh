#!/usr/bin/env bash
# Builds the card manager and starts it from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bin/velmora "$@"
