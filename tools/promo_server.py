#!/usr/bin/env python3
"""A promotion server on loopback, for tests and for trying the card by hand.

Serves the Promotion files and images of one folder under /promote/, answers
the two report endpoints (/asp/logpr.asp and /asp/logerr.asp) and records
every report it receives. It listens on 127.0.0.1 only.

    python3 tools/promo_server.py [--port N] [--root DIR] [--reports FILE]

--port 0 (the default) takes a free port. The first line on standard output
is "listening on http://127.0.0.1:PORT/" once the server is ready. --root is
the folder served (default: tools/promo_site). Each report is printed, and
appended to --reports as one JSON line: {"report": "click" or "error",
"query": the raw query, "params": the decoded query}.

A file of the folder can be given an odd answer with a file beside it named
after it plus ".status", holding one of:
    404, 503, 500, ...  that status, with the file's body if there is one
    hang                read the request and never answer
"""
import argparse
import http.server
import json
import os
import sys
import threading
import urllib.parse

STOP = threading.Event()


def plain(name):
    return bool(name) and not name.startswith(".") and "/" not in name and "\\" not in name and ".." not in name


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "promo-server"
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass  # one line per report is enough

    def answer(self, status, body=b"", kind="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def report(self, kind, query):
        entry = {"report": kind, "query": query, "params": dict(urllib.parse.parse_qsl(query, keep_blank_values=True))}
        line = json.dumps(entry, sort_keys=True)
        print(("Click report: " if kind == "click" else "Error report: ") + query, flush=True)
        if self.server.reports:
            with self.server.lock, open(self.server.reports, "a", encoding="utf-8") as f:
                f.write(line + "\n")
        self.answer(200, b"OK")

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/asp/logpr.asp":
            return self.report("click", url.query)
        if url.path == "/asp/logerr.asp":
            return self.report("error", url.query)
        if not url.path.startswith("/promote/"):
            return self.answer(404, b"not found")
        name = urllib.parse.unquote(url.path[len("/promote/"):])
        if not plain(name):
            return self.answer(404, b"not found")
        path = os.path.join(self.server.root, name)
        status = 200
        try:
            with open(path + ".status", encoding="utf-8") as f:
                odd = f.read().strip()
            if odd == "hang":
                STOP.wait()
                return
            status = int(odd)
        except FileNotFoundError:
            pass
        try:
            with open(path, "rb") as f:
                body = f.read()
        except OSError:
            if status == 200:
                return self.answer(404, b"not found")
            body = b""
        kind = "image/png" if name.endswith(".png") else "image/jpeg" if name.endswith(".jpg") else "text/plain"
        if body.lstrip().startswith(b"<"):
            kind = "text/html"
        self.answer(status, body, kind)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="A promotion server on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--root", default=os.path.join(here, "promo_site"))
    parser.add_argument("--reports", default="")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.root = os.path.abspath(args.root)
    server.reports = args.reports
    server.lock = threading.Lock()
    print("listening on http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        STOP.set()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
