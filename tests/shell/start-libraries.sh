#!/usr/bin/env bash
# The card manager's start loads only what its first window needs: the
# libraries opened later, when their feature is first used, must not be among
# those the dynamic loader maps before main.
# usage: start-libraries.sh PROGRAM
set -euo pipefail
program=$1
# Opened by the print service when it is first asked.
later='libcups\.so'
loaded=$(ldd "$program") || { echo "start-libraries: ldd cannot read $program" >&2; exit 2; }
found=$(grep -oE "($later)[^ ]*" <<<"$loaded" | sort -u || true)
if [ -n "$found" ]; then
  echo "start-libraries: $(basename "$program") loads at its start what it should open when first needed:" >&2
  echo "$found" >&2
  exit 1
fi
echo "start-libraries: $(basename "$program") loads none of: $later"
