#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (the project's code instrumented for
# coverage, AddressSanitizer and UBSan) into build-fuzz/ and runs each for the
# given time. A harness that finds a fault stops and leaves the input that
# shows it in build-fuzz/artifacts/NAME/; the script then fails.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     (default: 60 seconds, every harness)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
bash scripts/install-deps.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  mapfile -t harnesses < <(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./||; s|\.cpp$||')
fi
cmake --build build-fuzz -j "${VELMORA_FUZZ_JOBS:-4}" --target "${harnesses[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
failed=()
for h in "${harnesses[@]}"; do
  corpus=build-fuzz/corpus/$h
  artifacts=build-fuzz/artifacts/$h
  mkdir -p "$corpus" "$artifacts"
  extra=()
  [ -f "fuzz/dicts/$h.dict" ] && extra+=(-dict="fuzz/dicts/$h.dict")
  [ -d "fuzz/seeds/$h" ] && extra+=("fuzz/seeds/$h")
  echo "== $h: ${seconds}s"
  if ! build-fuzz/fuzz/"$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "${extra[@]}" \
      >"build-fuzz/$h.log" 2>&1; then
    failed+=("$h")
    tail -n 40 "build-fuzz/$h.log"
  fi
  grep -E "^stat::number_of_executed_units|cov: " "build-fuzz/$h.log" | tail -n 2
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Faults found by: ${failed[*]} (inputs in build-fuzz/artifacts/, logs in build-fuzz/*.log)" >&2
  exit 1
fi
echo "Every harness ran ${seconds}s without a fault."
