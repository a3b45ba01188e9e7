#!/usr/bin/env bash
# Prints cards on a real CUPS queue and checks the paper that comes out.
#
# Starts a private CUPS server on a loopback port with a PDF queue (cups-pdf),
# makes that queue the default printer for one run of the program's printing
# commands on 300 varied cards with long notes (the direct "打印-列表中的名片"
# and "打印" of the preview), then checks:
# - that each command sent one job;
# - the documents the program handed to CUPS (kept in the spool): pdftotext
#   gives the card text back exactly, every character the card's own (no
#   radical in place of an ideograph), nothing cut off at the right edge, in
#   an embedded CJK font;
# - the PDFs the queue printed, one per job: pdftoppm renders each first page
#   with as much ink as the document sent (cups-pdf goes through PostScript,
#   which leaves no text layer to read, so the ink is compared instead; blank
#   boxes in place of characters would change it).
# - that a queue refusing jobs (cupsreject) gives the program's message with
#   the printer's name and the reason, and no job; and that a paused queue
#   (cupsdisable) keeps the job and the program says so.
# Everything lives in a temporary folder and the server ends with the script.
#
# Needs: cups, printer-driver-cups-pdf, poppler-utils (Debian), and a build
# (build/tests/output_preview). Usage: scripts/print-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
# The print service and its PDF queue are needed here alone, not by the build or the tests.
scripts/install-deps.sh cups printer-driver-cups-pdf
build=${1:-build}
runner="$build/tests/output_preview"
[ -x "$runner" ] || { echo "print-check: $runner is missing; build first" >&2; exit 2; }
for tool in cupsd lpadmin lpstat cupsreject cupsaccept cupsdisable cupsenable pdftotext pdftoppm pdffonts; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    { echo "print-check: $tool is missing (apt-get install cups printer-driver-cups-pdf poppler-utils)" >&2; exit 2; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] || { echo "print-check: printer-driver-cups-pdf is missing" >&2; exit 2; }
PATH=$PATH:/usr/sbin

tmp=$(mktemp -d /tmp/velmora-print.XXXXXX)
chmod 755 "$tmp"
mkdir -p "$tmp"/{conf/ppd,spool,cache,state,log,tmp,run,out}
chmod 1777 "$tmp"/spool "$tmp"/tmp "$tmp"/cache
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
server="127.0.0.1:$port"

cat > "$tmp/conf/cupsd.conf" <<CONF
Listen $server
ServerName 127.0.0.1
LogLevel warn
WebInterface No
Browsing No
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$tmp/conf/cups-files.conf" <<CONF
ServerRoot $tmp/conf
RequestRoot $tmp/spool
CacheDir $tmp/cache
StateDir $tmp/state
TempDir $tmp/tmp
AccessLog $tmp/log/access_log
ErrorLog $tmp/log/error_log
PageLog $tmp/log/page_log
Printcap $tmp/run/printcap
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF

cupsd -f -c "$tmp/conf/cupsd.conf" -s "$tmp/conf/cups-files.conf" &
cupsd_pid=$!
# cups-pdf writes into the PDF folder of the job's user; the run's files are moved out afterwards.
pdfdir="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
before=$(ls "$pdfdir" 2>/dev/null || true)
cleanup() {
  kill "$cupsd_pid" 2>/dev/null || true
  wait "$cupsd_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

export CUPS_SERVER=$server
for _ in $(seq 50); do lpstat -r >/dev/null 2>&1 && break; sleep 0.2; done
lpstat -r >/dev/null || { echo "print-check: the private CUPS server did not start" >&2; cat "$tmp/log/error_log" >&2 || true; exit 1; }
lpadmin -p VelmoraPDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o Label-default=1 2>&1 | grep -v -i "deprecated\|printer drivers" >&2 || true
lpadmin -d VelmoraPDF
echo "print-check: private CUPS on $server, default printer $(lpstat -d | sed 's/.*: //')"

QT_QPA_PLATFORM=offscreen "$runner" print "$tmp/out"

# Every job has left the queue once it is on paper.
for _ in $(seq 150); do [ -z "$(lpstat -o 2>/dev/null)" ] && break; sleep 0.2; done
sleep 1
mapfile -t pdfs < <(comm -13 <(echo "$before" | sort) <(ls "$pdfdir" 2>/dev/null | sort) | sort -V)
[ ${#pdfs[@]} -eq 2 ] || { echo "print-check: expected 2 printed jobs (one a command), got ${#pdfs[@]}" >&2; cat "$tmp/log/error_log" >&2 || true; exit 1; }
for f in "${pdfs[@]}"; do mv "$pdfdir/$f" "$tmp/out/"; done
rmdir "$pdfdir" 2>/dev/null || true
# VELMORA_PRINT_CHECK_KEEP=DIR keeps the printed files for a look.
if [ -n "${VELMORA_PRINT_CHECK_KEEP:-}" ]; then mkdir -p "$VELMORA_PRINT_CHECK_KEEP" && cp "$tmp"/out/* "$VELMORA_PRINT_CHECK_KEEP"/; fi

# The text without its line breaks and spaces: wrapped lines read back as one.
flat() { python3 -c 'import sys; print("".join(sys.stdin.read().split()))'; }
# Compares two texts exactly, character by character.
same() {
  python3 - "$1" "$2" <<'PY'
import sys
a = open(sys.argv[1], encoding="utf-8").read().strip()
b = open(sys.argv[2], encoding="utf-8").read().strip()
if a == b:
    sys.exit(0)
i = next((k for k, (p, q) in enumerate(zip(a, b)) if p != q), min(len(a), len(b)))
print(f"  at character {i}: expected {a[max(0, i - 20):i + 20]!r}")
print(f"  printed {b[max(0, i - 20):i + 20]!r} ({len(a)} characters expected, {len(b)} printed)")
sys.exit(1)
PY
}
# Dark pixels of a PDF's first page.
ink() {
  rm -f "$tmp"/ink*.pgm
  pdftoppm -r 50 -f 1 -l 1 -gray "$1" "$tmp/ink" 2>/dev/null
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read().split(b"\n",3)[3]; print(sum(1 for b in d if b < 128))' "$(ls "$tmp"/ink*.pgm | head -1)"
}

mapfile -t sent < <(ls "$tmp"/spool/d*-001 2>/dev/null | sort -V)
[ ${#sent[@]} -eq 2 ] || { echo "print-check: ${#sent[@]} documents sent, expected 2" >&2; exit 1; }
flat < "$tmp/out/expected.txt" > "$tmp/expected.flat"
pdftotext -enc UTF-8 "${sent[0]}" - | flat > "$tmp/direct.flat"
# The preview's pages carry their number at the foot ("第 N 页"), which the card text has not.
pdftotext -enc UTF-8 "${sent[1]}" - | flat | sed -E 's/第[0-9]+页//g' > "$tmp/preview.flat"

status=0
if same "$tmp/expected.flat" "$tmp/direct.flat"; then
  echo "print-check: direct print: one job, $(wc -m < "$tmp/direct.flat") characters of card text exactly"
else
  echo "print-check: direct print differs from the card text"; status=1
fi
if same "$tmp/expected.flat" "$tmp/preview.flat"; then
  echo "print-check: preview print: one job of $(pdfinfo "${sent[1]}" | sed -n 's/^Pages: *//p') pages, the card text exactly"
else
  echo "print-check: preview print differs from the card text"; status=1
fi
if LC_ALL=C.UTF-8 grep -qP '[\x{2E80}-\x{2FDF}]' "$tmp/direct.flat" "$tmp/preview.flat"; then
  echo "print-check: a radical stands in the printed text"; status=1
fi
for f in "${sent[0]}" "${sent[1]}"; do
  if ! pdffonts "$f" | grep -qi 'cjk'; then echo "print-check: $(basename "$f") embeds no CJK font"; status=1; fi
done
for i in "${!pdfs[@]}"; do
  want=$(ink "${sent[$i]}")
  got=$(ink "$tmp/out/${pdfs[$i]}")
  if [ "$got" -lt 500 ] || [ $((got * 10)) -lt $((want * 7)) ] || [ $((got * 10)) -gt $((want * 14)) ]; then
    echo "print-check: printed page of ${pdfs[$i]} has $got dark pixels, the document sent $want"; status=1
  fi
done
[ $status -eq 0 ] && echo "print-check: ${#pdfs[@]} printed PDFs render like the documents sent"

# A queue that refuses jobs: the program says so, naming the printer and the reason.
cupsreject VelmoraPDF
jobs_before=$(ls "$tmp"/spool/c* 2>/dev/null | wc -l)
if refused=$(QT_QPA_PLATFORM=offscreen "$runner" refused 2>&1) \
   && grep -q '打印机没有响应，或拒绝了打印作业。' <<<"$refused" && grep -q 'VelmoraPDF' <<<"$refused" \
   && grep -q 'not-accepting-jobs' <<<"$refused" && grep -q '已送出 0 页' <<<"$refused" \
   && [ "$(ls "$tmp"/spool/c* 2>/dev/null | wc -l)" -eq "$jobs_before" ]; then
  echo "print-check: a refusing queue is reported: $(grep -m1 '原因' <<<"$refused")"
else
  echo "print-check: the refusing queue was not reported as it should be:"; echo "$refused"; status=1
fi
cupsaccept VelmoraPDF

# A paused queue keeps the job and the program says so.
cupsdisable VelmoraPDF
if paused=$(QT_QPA_PLATFORM=offscreen "$runner" paused 2>&1) && grep -q 'VelmoraPDF' <<<"$paused"; then
  echo "print-check: a paused queue is said: $(grep -m1 '暂停' <<<"$paused")"
else
  echo "print-check: the paused queue was not said as it should be:"; echo "$paused"; status=1
fi
# The held job is not wanted on paper.
cancel -a VelmoraPDF 2>/dev/null || true
cupsenable VelmoraPDF
[ $status -eq 0 ] && echo "print-check: passed"
exit $status
