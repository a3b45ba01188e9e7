#!/usr/bin/env python3
"""A loopback proxy in front of the test's CardDAV server that misbehaves on
request: every PUT answered with a status of our choosing, the process gone
after a number of PUTs, or a card changed behind the client's back just
before its PUT. Every request is logged as "METHOD PATH STATUS"."""
import argparse
import http.client
import http.server
import os
import sys

args = None
puts = 0


def log(line):
    if args.log:
        with open(args.log, "a", encoding="utf-8") as f:
            f.write(line + "\n")


class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *a):
        pass

    def upstream(self, method, path, body, headers):
        c = http.client.HTTPConnection("127.0.0.1", args.upstream, timeout=60)
        c.request(method, path, body=body, headers=headers)
        r = c.getresponse()
        data = r.read()
        c.close()
        return r, data

    def handle_any(self):
        global puts
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        if self.command == "PUT":
            puts += 1
            if args.die_after_puts and puts > args.die_after_puts:
                os._exit(0)
            if args.put_status:
                log(f"PUT {self.path} {args.put_status}")
                self.send_response(args.put_status)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if args.race and "If-Match" in self.headers:
                args.race = False
                auth = {"Authorization": self.headers["Authorization"]}
                r, data = self.upstream("GET", self.path, None, auth)
                changed = data.replace(b"END:VCARD", b"X-VELMORA-NATION:changed elsewhere\r\nEND:VCARD")
                self.upstream("PUT", self.path, changed, dict(auth, **{"Content-Type": "text/vcard"}))
        r, data = self.upstream(self.command, self.path, body, headers)
        log(f"{self.command} {self.path} {r.status}")
        self.send_response(r.status)
        for k, v in r.getheaders():
            if k.lower() not in ("content-length", "connection", "transfer-encoding", "server", "date"):
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            self.wfile.write(data)
        except BrokenPipeError:
            pass  # the client was killed on purpose

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_MKCOL = do_OPTIONS = handle_any


def main():
    global args
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--upstream", type=int, required=True)
    p.add_argument("--log")
    p.add_argument("--put-status", type=int, default=0)
    p.add_argument("--die-after-puts", type=int, default=0)
    p.add_argument("--race", action="store_true")
    args = p.parse_args()
    server = http.server.HTTPServer(("127.0.0.1", args.port), Proxy)
    sys.stdout.write("ready\n")
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
