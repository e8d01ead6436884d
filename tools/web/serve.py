#!/usr/bin/env python3
"""Serves the web build (build-web/) to browsers: the page, its script, WebAssembly and data.

Listens on 127.0.0.1 unless told otherwise: `--host 0.0.0.0` opens it to the local network, so
a phone on the same network can play; that is the player's explicit choice. Compresses what it
sends when the browser accepts gzip, as any web server would, and prints the address to open.
"""
import argparse
import gzip
import http.server
import os
import socket
import sys
import threading

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".png": "image/png", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    cache = {}  # path -> (mtime, size, gzipped bytes)
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], "application/octet-stream")

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        if self.path.split("?", 1)[0] in ("/", ""):
            self.send_response(302)
            self.send_header("Location", "/salvo.html")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        path = self.translate_path(self.path)
        if (os.path.isfile(path) and "gzip" in self.headers.get("Accept-Encoding", "")
                and os.path.splitext(path)[1] in TYPES):
            st = os.stat(path)
            with self.lock:
                hit = self.cache.get(path)
                if not hit or hit[0] != st.st_mtime_ns or hit[1] != st.st_size:
                    with open(path, "rb") as f:
                        hit = (st.st_mtime_ns, st.st_size, gzip.compress(f.read(), 6))
                    self.cache[path] = hit
            body = hit[2]
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return _Bytes(body)
        return super().send_head()


class _Bytes:
    def __init__(self, data):
        self.data = data

    def read(self, n=-1):
        out, self.data = (self.data, b"") if n < 0 else (self.data[:n], self.data[n:])
        return out

    def close(self):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, handler, verbose):
        self.verbose = verbose
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        super().__init__(address, handler)


def local_addresses():
    """This machine's addresses on its networks, for the phone to open (asks nothing outside)."""
    found = set()
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(info[4][0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--host", default="127.0.0.1",
                   help="address to listen on (default 127.0.0.1; 0.0.0.0 opens it to the local network)")
    p.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    p.add_argument("--dir", default="build-web/app", help="folder holding salvo.html")
    p.add_argument("--verbose", action="store_true", help="log every request")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "salvo.html")):
        sys.exit(f"serve: no salvo.html in {a.dir}: build the web target first (./run web)")
    os.chdir(a.dir)
    try:
        server = Server((a.host, a.port), Handler, a.verbose)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {a.host}:{a.port}: {e.strerror} (try --port 0)")
    port = server.server_address[1]
    print(f"serve: Salvo is at http://{'127.0.0.1' if a.host in ('0.0.0.0', '::') else a.host}:{port}/salvo.html",
          flush=True)
    if a.host in ("0.0.0.0", "::"):
        for addr in local_addresses():
            print(f"serve: on a phone on the same network: http://{addr}:{port}/salvo.html", flush=True)
        print("serve: listening on every network this machine is on; stop with Ctrl+C", flush=True)
    else:
        print("serve: this machine only; `./run web --host 0.0.0.0` opens it to your network. Ctrl+C stops",
              flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
