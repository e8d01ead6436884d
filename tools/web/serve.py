#!/usr/bin/env python3
"""Serves the web page (build-web/site, written by tools/web/publish.py) to browsers.

Listens on 127.0.0.1 unless told otherwise: `--host 0.0.0.0` opens it to the local network, so
a phone on the same network can play; that is the player's explicit choice. Serves only the
page's own files (those directly in the folder, nothing below it, no listings), compressed when
the browser accepts gzip, with validators (ETag, Last-Modified) so a second visit moves only
those; content-hashed names (salvo.<hash>.wasm) may be kept for a year.
"""
import argparse
import email.utils
import fcntl
import gzip
import hashlib
import http.server
import ipaddress
import os
import re
import socket
import struct
import sys
import threading
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".png": "image/png", ".json": "application/json",
         ".webmanifest": "application/manifest+json"}
COMPRESSED = {".html", ".js", ".wasm", ".data", ".json", ".webmanifest"}
HASHED = re.compile(r"^[A-Za-z0-9_-]+\.[0-9a-f]{12}\.[a-z]+$")  # salvo.0123456789ab.wasm
NAME = re.compile(r"^[A-Za-z0-9_-][A-Za-z0-9_.-]*$")


def page_file(folder, raw_path):
    """The file a request path names, or (status, reason) when it names none of the page's files.

    Only plain names directly in the folder: percent-escapes that do not decode to UTF-8, NUL and
    other control characters, slashes or backslashes inside the name and dot-files are malformed
    (400); a well-formed name that is not one of the folder's files is 404."""
    path = raw_path.split("?", 1)[0].split("#", 1)[0]
    if not path.startswith("/"):
        return 400, "the path must start with /"
    try:
        name = urllib.parse.unquote(path[1:], errors="strict")
    except UnicodeDecodeError:
        return 400, "the path is not UTF-8"
    if not NAME.fullmatch(name) or name.endswith(".gz"):
        if "/" in name or "\\" in name or any(ord(c) < 32 or ord(c) == 127 for c in name) or name.startswith("."):
            return 400, "not a file name of this page"
        return 404, "no such file"
    full = os.path.join(folder, name)
    if not os.path.isfile(full) or os.path.islink(full):
        return 404, "no such file"
    return full, name


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "salvo-serve"
    protocol_version = "HTTP/1.1"  # every answer carries its length: connections are kept

    def version_string(self):
        return self.server_version
    cache = {}  # (path, encoding) -> (mtime_ns, size, body, etag)
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def logged(self, status, size):
        if self.server.log:
            print(f"serve: {self.command} {self.path} {status} {size}", flush=True)

    def plain(self, status, text, extra=()):
        data = (text + "\n").encode()
        self.logged(status, len(data))
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.send_header("X-Content-Type-Options", "nosniff")
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def variant(self, full, gz):
        st = os.stat(full)
        key = (full, gz)
        with self.lock:
            hit = self.cache.get(key)
            if not hit or hit[0] != st.st_mtime_ns or hit[1] != st.st_size:
                with open(full, "rb") as f:
                    data = f.read()
                tag = hashlib.sha256(data).hexdigest()[:20]
                if gz:  # the publish step's own compressed copy when it is there and current
                    packed = full + ".gz"
                    if os.path.isfile(packed) and os.stat(packed).st_mtime_ns >= st.st_mtime_ns:
                        with open(packed, "rb") as f:
                            data = f.read()
                    else:
                        data = gzip.compress(data, 6, mtime=0)
                hit = (st.st_mtime_ns, st.st_size, data, f'"{tag}{"-gz" if gz else ""}"')
                self.cache[key] = hit
        return hit, st

    def answer(self, body):
        if self.path.split("?", 1)[0] in ("/", ""):
            self.send_response(302)
            self.send_header("Location", "/salvo.html")
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.logged(302, 0)
            return
        found, name = page_file(self.server.folder, self.path)
        if isinstance(found, int):
            self.plain(found, f"{found} {name}")
            return
        ext = os.path.splitext(name)[1]
        gz = ext in COMPRESSED and "gzip" in self.headers.get("Accept-Encoding", "")
        (mtime_ns, _, data, etag), st = self.variant(found, gz)
        modified = email.utils.formatdate(st.st_mtime, usegmt=True)
        headers = [("ETag", etag), ("Last-Modified", modified),
                   ("Cache-Control", "public, max-age=31536000, immutable" if HASHED.match(name) else "no-cache"),
                   ("X-Content-Type-Options", "nosniff")]
        if ext in COMPRESSED:
            headers.append(("Vary", "Accept-Encoding"))
        if self.not_modified(etag, st.st_mtime):
            self.logged(304, 0)
            self.send_response(304)
            for k, v in headers:
                self.send_header(k, v)
            self.end_headers()
            return
        self.logged(200, len(data) if body else 0)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        if body:
            self.wfile.write(data)

    def not_modified(self, etag, mtime):
        match = self.headers.get("If-None-Match")
        if match is not None:
            return etag in [t.strip().removeprefix("W/") for t in match.split(",")] or match.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, OverflowError):
                return False
        return False


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, handler, folder, verbose, log):
        self.folder = folder
        self.log = log
        self.verbose = verbose
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        super().__init__(address, handler)


def local_addresses(ipv6=False):
    """This machine's addresses on its networks, for the phone to open (asks nothing outside):
    each interface's IPv4 address, and with `ipv6` its IPv6 ones (not the link-local ones)."""
    found = set()
    for _, name in socket.if_nameindex():
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:  # SIOCGIFADDR
            raw = fcntl.ioctl(s.fileno(), 0x8915, struct.pack("256s", name.encode()[:15]))
            found.add(socket.inet_ntoa(raw[20:24]))
        except OSError:
            pass
        finally:
            s.close()
    if ipv6:
        try:
            with open("/proc/net/if_inet6") as f:
                for line in f:
                    hexaddr = line.split()[0]
                    addr = str(ipaddress.IPv6Address(bytes.fromhex(hexaddr)))
                    if not ipaddress.IPv6Address(addr).is_link_local:  # a link would need its zone
                        found.add(addr)
        except OSError:
            pass
    return sorted(a for a in found if not ipaddress.ip_address(a).is_loopback)


def link(host, port):
    """The page's address; an IPv6 address goes in brackets."""
    return f"http://{f'[{host}]' if ':' in host else host}:{port}/salvo.html"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--host", default="127.0.0.1",
                   help="address to listen on (default 127.0.0.1; 0.0.0.0 opens it to the local network)")
    p.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    p.add_argument("--dir", default="build-web/site", help="folder holding salvo.html and the page's files")
    p.add_argument("--verbose", action="store_true", help="log every request (the standard log, on stderr)")
    p.add_argument("--log", action="store_true",
                   help="print every answer as 'serve: METHOD PATH STATUS BYTES' (the web check counts them)")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "salvo.html")):
        sys.exit(f"serve: no salvo.html in {a.dir}: build the web page first (./run web)")
    try:
        server = Server((a.host, a.port), Handler, os.path.abspath(a.dir), a.verbose, a.log)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {a.host}:{a.port}: {e.strerror} (try --port 0)")
    port = server.server_address[1]
    everywhere = a.host in ("0.0.0.0", "::")
    own = {"0.0.0.0": "127.0.0.1", "::": "::1"}.get(a.host, a.host)
    print(f"serve: Salvo is at {link(own, port)}", flush=True)
    if everywhere:
        addresses = local_addresses(ipv6=a.host == "::")
        for addr in addresses:
            print(f"serve: on a phone on the same network: {link(addr, port)}", flush=True)
        if not addresses:
            print("serve: this machine has no network address besides its own (127.0.0.1)", flush=True)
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
