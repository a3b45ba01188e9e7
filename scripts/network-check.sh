#!/usr/bin/env bash
# Qt Network is loaded only when a sync runs: neither velmora-cli nor the
# card manager links it, a command other than sync and the card manager's
# start do not load it, and a sync loads it through the plugin (it then
# reaches the network: a refused connection, not a missing module).
# usage: scripts/network-check.sh [BIN_DIR]     (BIN_DIR: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build/bin}" && pwd)
work=$(mktemp -d)
manager=
trap '[ -z "$manager" ] || kill "$manager" 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
ok() { echo "ok   $*"; }
bad() { echo "FAIL $*"; failures=$((failures + 1)); }

for program in velmora-cli velmora; do
  [ -x "$bin/$program" ] || continue
  if ldd "$bin/$program" | grep -q libQt6Network; then
    bad "$program links Qt Network"
  else
    ok "$program does not link Qt Network"
  fi
done

home="$work/home"
mkdir -p "$home/Cards/朋友" "$work/xdg"
export XDG_DATA_HOME="$work/xdg"
loaded() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -oE 'file=[^ ]*(libQt6Network|velmora-network)[^ ]*' | sort -u || true; }

out=$(loaded "$bin/velmora-cli" --home "$home" folders)
[ -z "$out" ] && ok "velmora-cli folders loads no network" || bad "velmora-cli folders loads: $out"

printf 'secret\n' >"$work/pw" && chmod 600 "$work/pw"
"$bin/velmora-cli" --home "$home" sync add 朋友 http://127.0.0.1:1/ --password-file "$work/pw"
out=$(loaded "$bin/velmora-cli" --home "$home" sync 朋友)
grep -q velmora-network <<<"$out" && grep -q libQt6Network <<<"$out" && ok "a sync loads the plugin and Qt Network" \
  || bad "a sync loads: [$out]"
"$bin/velmora-cli" --home "$home" sync 朋友 >/dev/null 2>"$work/err" && bad "a sync to a closed port succeeded"
grep -q '模块' "$work/err" && bad "the sync found no plugin: $(cat "$work/err")" || ok "and reaches the network: $(cat "$work/err")"

if [ -x "$bin/velmora" ]; then
  # The card manager up and idle: what it has mapped is what its start loaded.
  QT_QPA_PLATFORM=offscreen HOME="$work" XDG_CONFIG_HOME="$work/config" "$bin/velmora" >"$work/manager.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    grep -qs libQt6Widgets "/proc/$manager/maps" && break
    sleep 0.1
  done
  sleep 2
  if ! kill -0 "$manager" 2>/dev/null; then
    bad "the card manager ended: $(tail -3 "$work/manager.log")"
  elif grep -qE 'libQt6Network|velmora-network' "/proc/$manager/maps"; then
    bad "the card manager's start loads Qt Network"
  else
    ok "the card manager's start loads no network"
  fi
fi

[ $failures -eq 0 ] || { echo "network-check: $failures case(s) failed" >&2; exit 1; }
echo "network-check: every case passed"
