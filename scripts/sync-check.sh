#!/usr/bin/env bash
# Syncs card folders of two installations through a real CardDAV server:
# Radicale on a free loopback port with a temporary storage folder and user
# file (scripts/radicale-server.sh), with a misbehaving proxy in front of it
# where a case needs one, and vdirsyncer as a second, independent client.
# Needs nothing but loopback.
#
#   scripts/sync-check.sh [--short] [BIN_DIR]     (BIN_DIR: build/bin)
#
# --short runs the cases ctest runs: up, down, both-way edits and deletes, a
# conflict, a wrong password, a cut-off sync, a sync with nothing to do, an
# untrusted and a trusted HTTPS server, cards that came without a sex and
# with a family name of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
short=0
if [ "${1:-}" = --short ]; then
  short=1
  shift
fi
bin=$(cd "${1:-build/bin}" && pwd)
cli="$bin/velmora-cli"
[ -x "$cli" ] || { echo "sync-check: $cli is missing; build first" >&2; exit 2; }
if ! command -v radicale >/dev/null || { [ $short = 0 ] && ! command -v vdirsyncer >/dev/null; }; then
  bash scripts/install-deps.sh
fi

# Debian's Python, which has the packages above (another python3 may come first on PATH).
py=/usr/bin/python3
[ -x "$py" ] || py=python3

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
ok() { echo "ok   $*"; }
bad() { echo "FAIL $*"; failures=$((failures + 1)); }
check() { # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then ok "$1"; else bad "$1: expected [$2], got [$3]"; fi
}

. scripts/radicale-server.sh
free_port() { radicale_free_port; }
wait_port() { radicale_wait_port "$1" || exit 1; }

# ---- the server
radicale_start "$work"
pids+=("$RADICALE_PID")
port=$RADICALE_PORT
book_dir="$RADICALE_STORE/collection-root/user/cards"
radicale_book "$port" /user/cards/

# ---- two installations, each with its own data home (where the sync state lives)
A="$work/a"
B="$work/b"
for h in "$A" "$B"; do mkdir -p "$h/Cards/朋友" "$h/xdg"; done
printf 'secret\n' >"$work/pw" && chmod 600 "$work/pw"
printf 'wrong\n' >"$work/badpw" && chmod 600 "$work/badpw"
v() { local h=$1; shift; XDG_DATA_HOME="$h/xdg" "$cli" --home "$h" "$@"; }
card() { printf '{"Name":"%s","Tele":["%s"],"Note":"%s","Sex":"男"}' "$1" "$2" "${3:-}"; }
# Every card of a folder as one JSON line each, sorted: record numbers left out.
cards() {
  v "$1" list 朋友 | cut -f1 | while read -r n; do
    v "$1" show 朋友 "$n" --json | "$py" -c 'import json,sys; print(json.dumps(json.load(sys.stdin), ensure_ascii=False, sort_keys=True))'
  done | sort
}
count() { v "$1" list 朋友 | wc -l; }
server_count() { find "$book_dir" -maxdepth 1 -name '*.vcf' | wc -l; }
server_uids_doubled() { cat "$book_dir"/*.vcf 2>/dev/null | grep -a '^UID:' | sort | uniq -d | wc -l; }
record_of() { v "$1" list 朋友 | awk -F'\t' -v n="$2" '$2 == n { print $1; exit }'; }
synced() { v "$1" sync 朋友 2>"$work/err"; }

# A speaks to the server through the proxy, which misbehaves where a case says so.
pport=$(free_port)
proxy_pid=
proxy() {
  if [ -n "$proxy_pid" ]; then
    kill "$proxy_pid" 2>/dev/null || true
    wait "$proxy_pid" 2>/dev/null || true
  fi
  "$py" "$src/tests/sync/davproxy.py" --port "$pport" --upstream "$port" --log "$work/requests" "$@" >/dev/null &
  proxy_pid=$!
  pids+=("$proxy_pid")
  wait_port "$pport"
}
proxy
url="http://127.0.0.1:$pport/"
v "$A" sync add 朋友 "$url" --user user --password-file "$work/pw"
v "$B" sync add 朋友 "http://127.0.0.1:$port/user/cards/" --user user --password-file "$work/pw"
check "list shows the account, never synced" "朋友	$url	user	从未" "$(v "$A" sync list)"

# ---- first sync up, first sync down into an empty folder
card 张三 010-1 "第一行" | v "$A" add 朋友 >/dev/null
card 李四 010-2 | v "$A" add 朋友 >/dev/null
card 王五 010-3 | v "$A" add 朋友 >/dev/null
check "first sync sends every card" "朋友	上传 3	下载 0	删除 0	冲突 0" "$(synced "$A")"
check "the server holds them" 3 "$(server_count)"
# What the server lists as changed since the sync token an installation kept.
changes_since_kept() {
  "$py" - "$port" "$1/xdg/velmora/sync" <<'PY'
import base64, glob, http.client, json, re, sys
token = json.load(open(glob.glob(sys.argv[2] + "/*.json")[0]))["syncToken"]
body = ('<?xml version="1.0"?><sync-collection xmlns="DAV:"><sync-token>%s</sync-token>'
        '<sync-level>1</sync-level><prop><getetag/></prop></sync-collection>' % token).encode()
c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]))
c.request("REPORT", "/user/cards/", body,
          {"Depth": "1", "Authorization": "Basic " + base64.b64encode(b"user:secret").decode()})
print(len(re.findall(rb"<href>[^<]*\.vcf</href>", c.getresponse().read())))
PY
}
check "the cards a first sync sent are no news to the next one" 0 "$(changes_since_kept "$A")"
check "first sync down fetches them" "朋友	上传 0	下载 3	删除 0	冲突 0" "$(synced "$B")"
check "every card identical on both sides" "$(cards "$A")" "$(cards "$B")"

# ---- edits and deletes both ways
card 张三 010-9 "改过" | v "$A" edit 朋友 "$(record_of "$A" 张三)" >/dev/null
check "an edit goes up" "朋友	上传 1	下载 0	删除 0	冲突 0" "$(synced "$A")"
check "and comes down" "朋友	上传 0	下载 1	删除 0	冲突 0" "$(synced "$B")"
card 李四 020-2 | v "$B" edit 朋友 "$(record_of "$B" 李四)" >/dev/null
synced "$B" >/dev/null
check "an edit the other way" "朋友	上传 0	下载 1	删除 0	冲突 0" "$(synced "$A")"
check "both sides alike after edits" "$(cards "$A")" "$(cards "$B")"
v "$A" delete 朋友 "$(record_of "$A" 王五)"
check "a delete goes up" "朋友	上传 0	下载 0	删除 1	冲突 0" "$(synced "$A")"
check "and is done here" "朋友	上传 0	下载 0	删除 1	冲突 0" "$(synced "$B")"
card 赵六 030-6 | v "$B" add 朋友 >/dev/null
synced "$B" >/dev/null && synced "$A" >/dev/null
v "$B" delete 朋友 "$(record_of "$B" 赵六)"
synced "$B" >/dev/null
synced "$A" >/dev/null
check "a delete the other way" "$(cards "$B")" "$(cards "$A")"
check "the server has what both have" "$(count "$A")" "$(server_count)"

# ---- a conflict: changed on both sides
card 张三 111 "这边" | v "$A" edit 朋友 "$(record_of "$A" 张三)" >/dev/null
card 张三 222 "那边" | v "$B" edit 朋友 "$(record_of "$B" 张三)" >/dev/null
synced "$A" >/dev/null
check "a conflict is counted" "朋友	上传 2	下载 0	删除 0	冲突 1" "$(synced "$B")"
copy=$(cards "$B" | grep -c '（同步冲突：服务器上的版本，[0-9-]* [0-9:]*）\\r\\n这边' || true)
check "the server's version stays as a marked copy" 1 "$copy"
synced "$A" >/dev/null
check "both sides hold both versions" "$(cards "$B")" "$(cards "$A")"

# ---- a wrong password changes nothing here
before=$(cards "$A")
v "$A" sync add 朋友 "$url" --user user --password-file "$work/badpw"
set +e
out=$(synced "$A"); rc=$?
set -e
check "a wrong password fails the sync" 1 "$rc"
grep -q '401' "$work/err" && ok "and names the server's 401" || bad "no 401 in: $(cat "$work/err")"
check "nothing changed here" "$before" "$(cards "$A")"
v "$A" sync add 朋友 "$url" --user user --password-file "$work/pw"

# ---- a sync cut off (server gone mid-sync), then again: no duplicates
for i in 1 2 3 4 5 6; do card "新$i" "040-$i" | v "$A" add 朋友 >/dev/null; done
proxy --die-after-puts 2
set +e
synced "$A" >/dev/null; rc=$?
set -e
check "a cut-off sync fails" 1 "$rc"
proxy
synced "$A" >/dev/null || bad "the sync after the cut-off: $(cat "$work/err")"
check "no card twice on the server" 0 "$(server_uids_doubled)"
check "the server holds each card once" "$(count "$A")" "$(server_count)"
: >"$work/requests"
check "a sync with no change" "朋友	上传 0	下载 0	删除 0	冲突 0" "$(synced "$A")"
check "sends no PUT or DELETE" 0 "$(grep -c -E '^(PUT|DELETE) ' "$work/requests" || true)"
rm -rf "$A/xdg/velmora/uids"
: >"$work/requests"
check "cards whose UIDs were lost are still the same cards" "朋友	上传 0	下载 0	删除 0	冲突 0" "$(synced "$A")"
check "and nothing is sent again" 0 "$(grep -c -E '^(PUT|DELETE) ' "$work/requests" || true)"
synced "$B" >/dev/null
check "the other side after the cut-off" "$(cards "$A")" "$(cards "$B")"

# ---- HTTPS: the server's certificate is checked against the system's authorities
mkdir "$work/tls"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout "$work/tls/key.pem" -out "$work/tls/cert.pem" 2>/dev/null
radicale_start "$work/tls" "$work/tls/cert.pem" "$work/tls/key.pem"
pids+=("$RADICALE_PID")
radicale_book "$RADICALE_PORT" /user/cards/ "$work/tls/cert.pem"
T="$work/t"
mkdir -p "$T/Cards/朋友" "$T/xdg"
card 周八 070-8 | v "$T" add 朋友 >/dev/null
v "$T" sync add 朋友 "https://127.0.0.1:$RADICALE_PORT/user/cards/" --user user --password-file "$work/pw"
before=$(cards "$T")
set +e
synced "$T" >/dev/null; rc=$?
set -e
check "a self-signed certificate fails the sync" 1 "$rc"
grep -q '名片夹“朋友”.*证书' "$work/err" && ok "naming the folder and the certificate: $(cat "$work/err")" \
  || bad "no folder and certificate in: $(cat "$work/err")"
check "nothing changed here" "$before" "$(cards "$T")"
check "and the folder was never synced" 从未 "$(v "$T" sync list | cut -f4)"
check "nothing reached the server" 0 "$(find "$RADICALE_STORE/collection-root/user/cards" -name '*.vcf' | wc -l)"
# Trusted, it syncs. Qt trusts the system's certificate folders (/etc/ssl/certs),
# not OpenSSL's SSL_CERT_FILE or SSL_CERT_DIR: the sync sees, in a mount
# namespace of its own, a system folder holding this certificate alone.
mkdir "$work/tls/authorities"
cp "$work/tls/cert.pem" "$work/tls/authorities/"
openssl rehash "$work/tls/authorities"
if unshare -m true 2>/dev/null; then
  trusted=$(unshare -m sh -c 'mount --bind "$1" /etc/ssl/certs && shift && exec "$@"' sh "$work/tls/authorities" \
    env XDG_DATA_HOME="$T/xdg" "$cli" --home "$T" sync 朋友 2>"$work/err") || true
  check "a trusted certificate syncs" "朋友	上传 1	下载 0	删除 0	冲突 0" "$trusted"
else
  echo "skip the trusted certificate (no mount namespace of its own here: that needs root)"
fi

# ---- what the card record cannot hold, from another client: no sex given, the family name
server_put() { # server_put FILE.vcf FN N [LINE]: a card written by another client
  "$py" - "$port" "$@" <<'PY'
import base64, http.client, sys
name, fn, n = sys.argv[2:5]
lines = ["BEGIN:VCARD", "VERSION:3.0", "UID:" + name[:-4], "FN:" + fn, "N:" + n, "TEL:060-7"] + sys.argv[5:]
body = ("\r\n".join(lines + ["END:VCARD", ""])).encode()
c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]))
c.request("PUT", "/user/cards/" + name, body, {"Authorization": "Basic " + base64.b64encode(b"user:secret").decode(),
                                               "Content-Type": "text/vcard; charset=utf-8"})
r = c.getresponse()
sys.exit(0 if r.status in (201, 204) else r.status)
PY
}
edited_up() { # edited_up NAME FILE.vcf PHONE: the server's vCard after a local edit of NAME went up
  printf '{"Name":"%s","Tele":["060-%s"],"Sex":"男"}' "$1" "$3" | v "$A" edit 朋友 "$(record_of "$A" "$1")" >/dev/null
  synced "$A" >/dev/null || bad "the edit of $1 did not go up: $(cat "$work/err")"
  tr -d '\r' <"$book_dir/$2"
}
sex_of() { sed -n 's/^X-GENDER:\([A-Za-z]*\).*/\1/p' | grep . || echo none; }
server_put sun-qi.vcf 孙七 "孙;七;;;"
check "a card without a sex comes down" "朋友	上传 0	下载 1	删除 0	冲突 0" "$(synced "$A")"
check "and goes up again without one" none "$(edited_up 孙七 sun-qi.vcf 1 | sex_of)"
server_put sun-qi.vcf 孙七 "孙;七;;;" "X-GENDER:Female"
synced "$A" >/dev/null
server_put sun-qi.vcf 孙七 "孙;七;;;"
synced "$A" >/dev/null
check "a version without a sex replacing one with it goes up without one" none "$(edited_up 孙七 sun-qi.vcf 2 | sex_of)"
server_put sun-qi.vcf 孙七 "孙;七;;;" "X-GENDER:Male"
synced "$A" >/dev/null
check "a version with a sex replacing one without keeps it" Male "$(edited_up 孙七 sun-qi.vcf 3 | sex_of)"
server_put dong.vcf 东方红 "东;方红;;;"
synced "$A" >/dev/null
check "a family name of the server's own goes up again" "N:东;方红;;;" "$(edited_up 东方红 dong.vcf 4 | grep '^N:')"
server_put dong.vcf 东方红 "东方;红;;;"
synced "$A" >/dev/null
check "and a newer version's replaces it" "N:东方;红;;;" "$(edited_up 东方红 dong.vcf 5 | grep '^N:')"
server_put zhou.vcf 周八 "周;八;;;"
synced "$A" >/dev/null
printf '{"Name":"周八","Tele":["060-8"],"Sex":"男"}' | v "$A" edit 朋友 "$(record_of "$A" 周八)" >/dev/null
server_put zhou.vcf 周八 "周;八;;;" "NOTE:那边"
check "a conflict with a version without a sex" "朋友	上传 2	下载 0	删除 0	冲突 1" "$(synced "$A")"
zhou_copy=$(grep -l '^FN:周八' "$book_dir"/*.vcf | xargs grep -l '同步冲突' || true)
check "its copy goes up without one" "none" \
  "$(if [ -n "$zhou_copy" ]; then tr -d '\r' <"$zhou_copy" | sex_of; else echo "no copy"; fi)"
synced "$B" >/dev/null

if [ $short = 0 ]; then
  # ---- 412: a card changed on the server between the listing and the PUT
  proxy --race
  card 李四 412 | v "$A" edit 朋友 "$(record_of "$A" 李四)" >/dev/null
  set +e
  synced "$A" >/dev/null; rc=$?
  set -e
  check "a card changed during the sync fails it" 1 "$rc"
  grep -q '412' "$work/err" && ok "and names the server's 412" || bad "no 412 in: $(cat "$work/err")"
  check "the next sync sees the conflict" "朋友	上传 2	下载 0	删除 0	冲突 1" "$(synced "$A")"

  # ---- 507: the server is full
  proxy --put-status 507
  card 满了 507 | v "$A" add 朋友 >/dev/null
  before=$(cards "$A")
  set +e
  synced "$A" >/dev/null; rc=$?
  set -e
  check "a full server fails the sync" 1 "$rc"
  grep -q '507' "$work/err" && ok "and names the server's 507" || bad "no 507 in: $(cat "$work/err")"
  check "the card stays here" "$before" "$(cards "$A")"
  proxy
  check "and goes up once there is room" "朋友	上传 1	下载 0	删除 0	冲突 0" "$(synced "$A")"

  # ---- kill -9 in the middle of the uploads
  for i in $(seq 1 40); do card "批$i" "050-$i" | v "$A" add 朋友 >/dev/null; done
  XDG_DATA_HOME="$A/xdg" "$cli" --home "$A" sync 朋友 >/dev/null 2>&1 &
  victim=$!
  for _ in $(seq 200); do
    [ "$(server_count)" -gt "$(( $(count "$A") - 30 ))" ] && break
    sleep 0.02
  done
  kill -9 "$victim" 2>/dev/null || true
  wait "$victim" 2>/dev/null || true
  synced "$A" >/dev/null || bad "the sync after kill -9: $(cat "$work/err")"
  check "after kill -9: no card twice on the server" 0 "$(server_uids_doubled)"
  check "after kill -9: each card once" "$(count "$A")" "$(server_count)"
  synced "$B" >/dev/null
  check "after kill -9: the other side alike" "$(cards "$A")" "$(cards "$B")"

  # ---- vdirsyncer as an independent client
  mkdir -p "$work/vdir/cards" "$work/vdirstatus"
  cat >"$work/vdirsyncer.conf" <<CONF
[general]
status_path = "$work/vdirstatus"
[pair cards]
a = "local"
b = "server"
collections = null
conflict_resolution = "b wins"
[storage local]
type = "filesystem"
path = "$work/vdir/cards"
fileext = ".vcf"
[storage server]
type = "carddav"
url = "http://127.0.0.1:$port/user/cards/"
username = "user"
password = "secret"
CONF
  vd() { vdirsyncer -c "$work/vdirsyncer.conf" "$@" >>"$work/vdirsyncer.log" 2>&1; }
  vd discover cards && vd sync cards || bad "vdirsyncer: $(tail -5 "$work/vdirsyncer.log")"
  check "vdirsyncer reads every card" "$(count "$A")" "$(find "$work/vdir/cards" -name '*.vcf' | wc -l)"
  "$py" - "$work/vdir/cards" <<'PY' || bad "vdirsyncer's files: no parseable vCard of 张三"
import pathlib, sys, vobject
found = False
for f in pathlib.Path(sys.argv[1]).glob("*.vcf"):
    c = vobject.readOne(f.read_text(encoding="utf-8"))
    if c.fn.value == "李四":
        found = True
        text = f.read_text(encoding="utf-8").replace("TEL;TYPE=HOME,VOICE:412", "TEL;TYPE=HOME,VOICE:999")
        text = text.replace("TEL;TYPE=home,voice:412", "TEL;TYPE=home,voice:999")
        f.write_text(text, encoding="utf-8")
sys.exit(0 if found else 1)
PY
  vd sync cards || bad "vdirsyncer: $(tail -5 "$work/vdirsyncer.log")"
  synced "$A" >/dev/null
  v "$A" show 朋友 "$(record_of "$A" 李四)" --json | grep -q '"999"' && ok "vdirsyncer's edit comes back" \
    || bad "vdirsyncer's edit did not come back: $(v "$A" show 朋友 "$(record_of "$A" 李四)" --json | grep -A3 Tele)"
fi

if [ $short = 0 ]; then
  # ---- the password in the secret service, where one answers (gnome-keyring, if installed)
  if command -v gnome-keyring-daemon >/dev/null && command -v dbus-run-session >/dev/null; then
    K="$work/k"
    mkdir -p "$K/Cards/朋友" "$K/xdg"
    cat >"$work/keyring.sh" <<KEYRING
set -e
export HOME="$K" XDG_DATA_HOME="$K/xdg"
printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null
printf 'secret\n' | "$cli" --home "$K" sync add 朋友 "http://127.0.0.1:$port/user/cards/" --user user
"$cli" --home "$K" sync 朋友
KEYRING
    out=$(dbus-run-session -- bash "$work/keyring.sh" 2>"$work/err" | tail -1) || true
    check "the secret service holds the password" "朋友	上传 0	下载 $(count "$A")	删除 0	冲突 0" "$out"
    grep -rq secret "$K/xdg/velmora/sync" && bad "the password is in the sync state" || ok "and the state holds no password"
  else
    echo "skip the secret service (no gnome-keyring-daemon and dbus-run-session here)"
  fi
fi

if [ $failures -ne 0 ]; then
  echo "sync-check: $failures case(s) failed; Radicale said:" >&2
  tail -20 "$work/radicale.log" >&2
  exit 1
fi
echo "sync-check: every case passed"
