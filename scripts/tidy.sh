#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy (every finding an error) over
# the core: every source file of the configured build that is not a window
# (ui/), a test, a benchmark, a fuzz harness or a build tool (tools/, the
# installer kit). Files named on the command line are checked instead.
#   scripts/tidy.sh [FILE...]      (BUILD_DIR=build by default; it must be configured)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang-tidy
build=${BUILD_DIR:-build}
[ -f "$build/compile_commands.json" ] || { echo "tidy.sh: configure $build first (cmake --preset default)" >&2; exit 2; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(grep -o '"file": "[^"]*"' "$build/compile_commands.json" | sed 's/^"file": "//; s/"$//' \
    | sed "s|^$PWD/||" | grep -v '^/' | grep -Ev '(^|/)(ui|tests|bench|fuzz|tools|kit)/|^build' | sort -u)
fi
# The core's generated files (its code page tables, moc) are made by its build.
cmake --build "$build" --target velmora_clilib >/dev/null
log=$build/tidy.log
status=0
printf '%s\n' "${files[@]}" | xargs -P "${VELMORA_TIDY_JOBS:-$(nproc)}" -n 1 clang-tidy -p "$build" --quiet >"$log" 2>&1 \
  || status=$?
grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "clang-tidy found faults (the whole output is in $log)." >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files without a finding."
