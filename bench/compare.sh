#!/usr/bin/env bash
# Whole-process comparisons on generated contacts, warm cache, with hyperfine:
#   velmora-cli search over 100 000 cards in 1 000 folders against `cat` of the same files;
#   velmora-cli search --mail over 10 000 contacts against grep over the same contacts as vCards;
#   the card manager's start until its window is shown against a bare Qt window (under Xvfb);
#   a click on a 10 000-card folder until the status bar shows the count (under Xvfb);
#   peak memory with a 10 000-card folder listed in the main window against the bare window;
#   the same start counted in main-thread instructions (callgrind), which the load of a
#   shared machine does not move (section instructions, not run by default).
# Usage: bench/compare.sh [BUILD_DIR] [SECTION...]   (default build/ and every section but
#   instructions: search, mail, start, click, memory; results in BUILD_DIR/compare/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
case ${1:-} in search | mail | start | click | memory | instructions | "") ;; *) build=$1; shift ;; esac
sections=${*:-search mail start click memory}
wants() { [[ " $sections " == *" $1 "* ]]; }
# Each section needs only its own tools.
tools=()
wants search && tools+=(hyperfine)
wants mail && tools+=(hyperfine)
wants start && tools+=(hyperfine xvfb xauth)
wants click && tools+=(xvfb xauth)
wants memory && tools+=(time)
wants instructions && tools+=(valgrind xvfb xauth)
need=()
for p in $(printf '%s\n' "${tools[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "compare.sh needs: ${need[*]} (apt-get install ${need[*]})" >&2
  exit 2
fi
cmake --build "$build" --target velmora velmora-cli makestore barewindow listing_bench >/dev/null
out=$build/compare
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli=$build/bin/velmora-cli

if wants search; then
  "$build/bench/makestore" "$work/big" 1000 100 >/dev/null
  find "$work/big/Cards" -type f | sort > "$work/files"
fi
if wants mail || wants start || wants instructions; then
  "$build/bench/makestore" "$work/small" 100 100 --vdir "$work/vcf" >/dev/null
fi
# The search cache and the cards' UIDs of these runs stay in the work folder;
# the stores must stand still a moment before their folders are cached.
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
if wants search || wants mail; then sleep 3; fi
# The card manager's settings: no tips window at the start.
mkdir -p "$work/config/velmora"
printf '[options]\nshowtipsatstartup=0\n' > "$work/config/velmora/velmora.ini"

hf=(hyperfine --warmup 3 --min-runs 10 --style basic)
if wants search; then
echo "== search over 100 000 cards in 1 000 folders, against cat of the same files"
"${hf[@]}" --export-markdown "$out/search.md" \
  -n cat "xargs -a $work/files cat" \
  -n pinyin "$cli --home $work/big search --pinyin zhang" \
  -n name "$cli --home $work/big search --name 张明" \
  -n address "$cli --home $work/big search --address 中关村大街12号" \
  -n tele "$cli --home $work/big search --tele 62000123" \
  -n mail "$cli --home $work/big search --mail ming123@" \
  -n all "$cli --home $work/big search --name 张 --pinyin zhang --address 北京 --tele 010 --mail ming --sex 男 --age-from 10 --age-to 90" \
  -n "address, no cache" "env VELMORA_SEARCH_CACHE= $cli --home $work/big search --address 中关村大街12号"
fi

if wants mail; then
echo "== one address over 10 000 contacts: velmora-cli, grep over the same contacts as vCards"
hyperfine --warmup 2 --min-runs 5 --style basic --export-markdown "$out/mail.md" \
  -n velmora "$cli --home $work/small search --mail ming4321@" \
  -n "velmora, no cache" "env VELMORA_SEARCH_CACHE= $cli --home $work/small search --mail ming4321@" \
  -n grep "grep -rF ming4321@ $work/vcf"
fi

if wants start || wants instructions; then
cp -r "$build/bin/." "$work/app/" 2>/dev/null || { mkdir -p "$work/app"; cp -r "$build/bin/." "$work/app/"; }
rm -rf "$work/app/Cards"; cp -r "$work/small/Cards" "$work/app/Cards"
fi
if wants start; then
echo "== start until the window is shown (Xvfb), against a bare Qt window"
xvfb-run -a -s "-screen 0 1280x800x24" env XDG_CONFIG_HOME="$work/config" VELMORA_QUIT_ON_SHOW=1 \
  hyperfine --warmup 3 --min-runs 30 --style basic --export-markdown "$out/start.md" \
    -n bare "$build/bench/barewindow" \
    -n velmora "$work/app/velmora"
echo "-- the same in pairs, one after the other"
xvfb-run -a -s "-screen 0 1280x800x24" env XDG_CONFIG_HOME="$work/config" VELMORA_QUIT_ON_SHOW=1 \
  bench/pairs.sh 30 "$work/app/velmora" "$build/bench/barewindow" | tee "$out/start-pairs.txt"
fi

if wants instructions; then
echo "== the same start in main-thread instructions (callgrind under Xvfb), against the bare window"
# The main thread alone: Qt's and the desktop's helper threads run beside the start.
count() {
  xvfb-run -a -s "-screen 0 1280x800x24" env XDG_CONFIG_HOME="$work/config" VELMORA_QUIT_ON_SHOW=1 \
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/cg.$1" "$2" >/dev/null 2>&1
  sed -n 's/^summary: //p' "$work/cg.$1-01"
}
bare=$(count bare "$build/bench/barewindow")
velmora=$(count velmora "$work/app/velmora")
awk -v b="$bare" -v v="$velmora" 'BEGIN { printf "bare window: %.1f M; velmora: %.1f M; ratio %.2f\n", b / 1e6, v / 1e6, v / b }' \
  | tee "$out/instructions.txt"
fi

if wants click; then
echo "== a click on a 10 000-card folder until the status bar shows the count (Xvfb)"
xvfb-run -a -s "-screen 0 1280x800x24" env XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  "$build/bench/listing_bench" --benchmark_filter='BM_FolderClick' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null | tee "$out/click.txt" | grep -E '^BM_'
fi

if wants memory; then
echo "== peak memory: a 10 000-card folder listed and painted in the main window, against the bare window"
# Both on the offscreen platform, where the listing benchmark runs.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
bare=$(QT_QPA_PLATFORM=offscreen VELMORA_QUIT_ON_SHOW=1 peak "$build/bench/barewindow")
listed=$(XDG_CONFIG_HOME="$work/config" peak "$build/bench/listing_bench" --benchmark_filter=BM_FolderClickAndPaint --benchmark_min_time=0.01)
echo "bare window: ${bare} KiB; 10 000 cards listed: ${listed} KiB; difference: $(( (listed - bare) / 1024 )) MiB" | tee "$out/memory.txt"
fi
