#!/usr/bin/env bash
# CardDAV sync against the same Radicale (loopback, temporary storage), wall time:
#   the first sync of CARDS cards (default 10 000) against a plain script that PUTs
#   the same vCards one request each;
#   a sync with one changed card on that address book against one sync REPORT
#   plus one PUT sent by the script;
#   a sync with one changed card on a 50-card address book (median of 5).
# Usage: bench/sync_compare.sh [BUILD_DIR] [CARDS]   (results on standard output)
# SYNC_STORAGE=/dev/shm puts the server's storage there (it is in the work folder otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
n=${2:-10000}
py=/usr/bin/python3
[ -x "$py" ] || py=python3
cmake --build "$build" --target velmora-cli makestore >/dev/null
cli=$PWD/$build/bin/velmora-cli
work=$(mktemp -d)
storage=$(mktemp -d -p "${SYNC_STORAGE:-$work}")
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work" "$storage"' EXIT

printf 'secret\n' >"$work/pw" && chmod 600 "$work/pw"
. scripts/radicale-server.sh
radicale_start "$work" "" "" "$storage"
pids+=("$RADICALE_PID")
port=$RADICALE_PORT

# The plain client: one connection and one request per card, as the server closes each.
cat >"$work/dav.py" <<'PY'
import base64, http.client, re, sys, time
port, what = int(sys.argv[1]), sys.argv[2]
auth = {"Authorization": "Basic " + base64.b64encode(b"user:secret").decode()}
def req(method, path, body=None, headers={}):
    c = http.client.HTTPConnection("127.0.0.1", port)
    c.request(method, path, body, dict(auth, **headers))
    r = c.getresponse(); data = r.read(); c.close()
    return r, data
if what == "mkcol":
    body = ('<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><set><prop>'
            '<resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>')
    r, _ = req("MKCOL", sys.argv[3], body.encode())
    sys.exit(0 if r.status == 201 else 1)
if what == "put-all":
    book, text = sys.argv[3], open(sys.argv[4], "rb").read()
    cards = [c + b"END:VCARD\r\n" for c in text.split(b"END:VCARD\r\n") if c.strip()]
    start = time.monotonic()
    for i, c in enumerate(cards):
        c = c.replace(b"VERSION:3.0\r\n", b"VERSION:3.0\r\nUID:plain-%d\r\n" % i, 1)
        r, _ = req("PUT", "%splain-%d.vcf" % (book, i), c, {"If-None-Match": "*", "Content-Type": "text/vcard"})
        assert r.status == 201, r.status
    print("%.2f" % (time.monotonic() - start))
if what == "report-put":
    book = sys.argv[3]
    sync = '<?xml version="1.0"?><sync-collection xmlns="DAV:"><sync-token>%s</sync-token><sync-level>1</sync-level><prop><getetag/></prop></sync-collection>'
    _, data = req("REPORT", book, (sync % "").encode(), {"Depth": "1"})
    token = re.search(rb"<sync-token>([^<]*)</sync-token>", data).group(1).decode()
    r, card = req("GET", book + "plain-0.vcf")
    etag = r.getheader("ETag")
    card = card.replace(b"END:VCARD", b"NOTE:changed\r\nEND:VCARD")
    start = time.monotonic()
    req("REPORT", book, (sync % token).encode(), {"Depth": "1"})
    r, _ = req("PUT", book + "plain-0.vcf", card, {"If-Match": etag, "Content-Type": "text/vcard"})
    assert r.status in (201, 204), r.status
    print("%.3f" % (time.monotonic() - start))
PY

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); awk "BEGIN { printf \"%.3f\", $e - $s }"; }
home() { # home DIR CARDS: an installation with one folder of CARDS cards
  "$build/bench/makestore" "$1" 1 "$2" >/dev/null
  mkdir -p "$1/xdg"
}
v() { local h=$1; shift; XDG_DATA_HOME="$h/xdg" "$cli" --home "$h" "$@"; }
folder_of() { v "$1" folders | awk 'NR == 1'; }
change_one() { # change_one HOME FOLDER: edits the first card
  local rec
  rec=$(v "$1" list "$2" | awk -F'\t' 'NR == 1 { print $1 }')
  v "$1" show "$2" "$rec" --json | "$py" -c 'import json,sys; c=json.load(sys.stdin); c["Note"]="改 %s" % c.get("Note",""); print(json.dumps(c, ensure_ascii=False))' \
    | v "$1" edit "$2" "$rec" >/dev/null
}

H="$work/big"
home "$H" "$n"
F=$(folder_of "$H")
v "$H" vcard export --folder "$F" --version 3 --out "$work/cards.vcf" >/dev/null
"$py" "$work/dav.py" "$port" mkcol /user/plain/
plain=$("$py" "$work/dav.py" "$port" put-all /user/plain/ "$work/cards.vcf")
"$py" "$work/dav.py" "$port" mkcol /user/cards/
v "$H" sync add "$F" "http://127.0.0.1:$port/user/cards/" --user user --password-file "$work/pw"
first=$(seconds v "$H" sync "$F")
echo "first sync of $n cards: velmora-cli sync ${first} s, plain PUT script ${plain} s, ratio $(awk "BEGIN { printf \"%.2f\", $first / $plain }")"

base=$("$py" "$work/dav.py" "$port" report-put /user/plain/)
change_one "$H" "$F"
one=$(seconds v "$H" sync "$F")
echo "one changed card of $n: velmora-cli sync ${one} s, one REPORT + one PUT ${base} s, more by $(awk "BEGIN { printf \"%.3f\", $one - $base }") s"
change_one "$H" "$F"
again=$(seconds v "$H" sync "$F")
echo "one changed card of $n, the next time: velmora-cli sync ${again} s, more by $(awk "BEGIN { printf \"%.3f\", $again - $base }") s"

S="$work/small"
home "$S" 50
G=$(folder_of "$S")
"$py" "$work/dav.py" "$port" mkcol /user/small/
v "$S" sync add "$G" "http://127.0.0.1:$port/user/small/" --user user --password-file "$work/pw"
v "$S" sync "$G" >/dev/null
times=()
for _ in 1 2 3 4 5; do
  change_one "$S" "$G"
  times+=("$(seconds v "$S" sync "$G")")
done
echo "one changed card of 50: velmora-cli sync median $(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p) s (runs: ${times[*]})"
