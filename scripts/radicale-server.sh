# Radicale for the scripts that sync against a real CardDAV server
# (scripts/sync-check.sh, bench/sync_compare.sh), started the one way: on a
# free loopback port, with its storage, user file and configuration in a
# folder of the caller's. Sourced, not run:
#
#   . scripts/radicale-server.sh
#   radicale_start DIR [CERT KEY [STORAGE]]
#                                     HTTPS with that certificate when given;
#                                     the collections under STORAGE (else DIR)
#   radicale_book PORT PATH [CAFILE]  an address book at PATH (/user/cards/)
#
# radicale_start sets RADICALE_PORT, RADICALE_PID (the caller stops it) and
# RADICALE_STORE (the collections' folder: user's books are under
# $RADICALE_STORE/collection-root/user/). Users: user:secret, other:else.

# Debian's Python, which has Radicale's packages (another python3 may come first on PATH).
radicale_py=/usr/bin/python3
[ -x "$radicale_py" ] || radicale_py=python3

radicale_free_port() {
  "$radicale_py" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

radicale_wait_port() { # radicale_wait_port PORT: until something listens there (10 s at most)
  for _ in $(seq 100); do
    "$radicale_py" -c "import socket,sys; s=socket.socket(); sys.exit(s.connect_ex(('127.0.0.1',$1)))" && return 0
    sleep 0.1
  done
  echo "radicale: nothing listens on port $1" >&2
  return 1
}

radicale_start() {
  local dir=$1 cert=${2:-} key=${3:-}
  RADICALE_PORT=$(radicale_free_port)
  RADICALE_STORE="${4:-$dir}/collections"
  mkdir -p "$RADICALE_STORE"
  printf 'user:secret\nother:else\n' >"$dir/users"
  {
    printf '[server]\nhosts = 127.0.0.1:%s\n' "$RADICALE_PORT"
    [ -z "$cert" ] || printf 'ssl = True\ncertificate = %s\nkey = %s\n' "$cert" "$key"
    printf '[auth]\ntype = htpasswd\nhtpasswd_filename = %s\nhtpasswd_encryption = plain\ndelay = 0\n' "$dir/users"
    printf '[rights]\ntype = owner_only\n'
    printf '[storage]\nfilesystem_folder = %s\n' "$RADICALE_STORE"
    printf '[logging]\nlevel = warning\n'
  } >"$dir/radicale.conf"
  radicale --config "$dir/radicale.conf" >"$dir/radicale.log" 2>&1 &
  RADICALE_PID=$!
  radicale_wait_port "$RADICALE_PORT" || { kill "$RADICALE_PID" 2>/dev/null; return 1; }
}

radicale_book() { # radicale_book PORT PATH [CAFILE]: MKCOL of an address book named 名片
  "$radicale_py" - "$@" <<'PY'
import base64, http.client, ssl, sys
port, path = int(sys.argv[1]), sys.argv[2]
if len(sys.argv) > 3:
    c = http.client.HTTPSConnection("127.0.0.1", port, context=ssl.create_default_context(cafile=sys.argv[3]))
else:
    c = http.client.HTTPConnection("127.0.0.1", port)
body = ('<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><set><prop>'
        '<resourcetype><collection/><C:addressbook/></resourcetype><displayname>名片</displayname>'
        '</prop></set></mkcol>').encode()
c.request("MKCOL", path, body, {"Authorization": "Basic " + base64.b64encode(b"user:secret").decode(),
                                "Content-Type": "application/xml"})
r = c.getresponse()
sys.exit(0 if r.status == 201 else r.status)
PY
}
