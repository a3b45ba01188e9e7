#!/usr/bin/env bash
# Runs two commands in turn (A B A B ...) and prints each one's wall time
# (min, median, max) and the median of the pairs' ratios A/B: a machine whose
# speed drifts during the runs moves both halves of a pair alike.
# Usage: bench/pairs.sh RUNS 'COMMAND_A' 'COMMAND_B'   (each split as a shell splits words)
set -euo pipefail
runs=$1
read -r -a a <<<"$2"
read -r -a b <<<"$3"
ms() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", (e - s) * 1000 }'; }
times_a=() times_b=() ratios=()
for ((i = 0; i < runs + 2; i++)); do
  t0=$EPOCHREALTIME
  "${a[@]}" >/dev/null 2>&1 || { echo "pairs.sh: ${a[*]} failed" >&2; exit 1; }
  t1=$EPOCHREALTIME
  "${b[@]}" >/dev/null 2>&1 || { echo "pairs.sh: ${b[*]} failed" >&2; exit 1; }
  t2=$EPOCHREALTIME
  # The first two pairs warm the caches.
  ((i < 2)) && continue
  ta=$(ms "$t0" "$t1") tb=$(ms "$t1" "$t2")
  times_a+=("$ta") times_b+=("$tb")
  ratios+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.4f", x / y }')")
done
# median (min–max), with the given number of decimals
summary() {
  local places=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v p="$places" '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%." p "f (%." p "f–%." p "f)", m, v[1], v[NR] }'
}
echo "A ${a[0]##*/}: $(summary 1 "${times_a[@]}") ms"
echo "B ${b[0]##*/}: $(summary 1 "${times_b[@]}") ms"
echo "A/B, pair by pair: $(summary 2 "${ratios[@]}") over $runs pairs"
