#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what Debian's clang-format makes
# of it under the project's .clang-format. Changes nothing; pass file names to
# check only those.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang-format
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0
clang-format --dry-run --Werror --style=file "${files[@]}"
