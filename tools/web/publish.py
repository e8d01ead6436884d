#!/usr/bin/env python3
"""Writes the web page's own files, and only those, into one folder (build-web/site) to serve.

From Emscripten's output (salvo.html, .js, .wasm, .data) and tools/web (icons, service worker):
  salvo.html                the page; its program files by their content-hashed names
  salvo.<hash>.js/.wasm/.data  the program and its data: a new build has new names, so these may
                            be cached for good
  <name>.<hash>.json        each scene of a level after the first, fetched when the level opens
                            (pack-content.py's --later folder); the page gets their names
  manifest.webmanifest, icon-192.png, icon-512.png   the installed app's name, icons and shape
  sw.js                     the service worker: keeps this build's files for offline play; a new
                            build changes it, and the browser installs the new one
Beside each compressible file its gzip copy (FILE.gz), which the server sends as is.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import sys

PROGRAM = ("js", "wasm", "data")
COMPRESS = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json")


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--app", required=True, help="Emscripten's output folder (salvo.html, .js, .wasm, .data)")
    p.add_argument("--web", required=True, help="tools/web (icons, sw.js)")
    p.add_argument("--later", default="", help="content fetched when it is first opened (scenes/NAME.json)")
    p.add_argument("--out", required=True, help="the folder to write (its old contents go)")
    a = p.parse_args()

    files = {}  # name in out -> bytes
    program = {}
    for ext in PROGRAM:
        with open(os.path.join(a.app, f"salvo.{ext}"), "rb") as f:
            data = f.read()
        name = f"salvo.{digest(data)}.{ext}"
        files[name] = data
        program[ext] = {"name": name, "bytes": len(data)}
    # Content the game asks the page for when it first opens it: its path under content/ and
    # the name it is served by.
    later = {}
    scenes = os.path.join(a.later, "scenes") if a.later else ""
    for scene in sorted(os.listdir(scenes)) if os.path.isdir(scenes) else []:
        with open(os.path.join(scenes, scene), "rb") as f:
            data = f.read()
        stem = os.path.splitext(scene)[0]
        if not re.fullmatch(r"[A-Za-z0-9_-]+", stem):
            sys.exit(f"publish: {scene}: a scene fetched later needs a plain name (letters, digits, _ and -)")
        name = f"{stem}.{digest(data)}.json"
        files[name] = data
        later[f"scenes/{scene}"] = name
    # What the page downloads, in the bytes that travel (the gzip copies), for its loading bar.
    packed = {name: gzip.compress(data, 9, mtime=0) for name, data in files.items() if name.startswith("salvo.")}
    for ext in PROGRAM:
        program[ext]["sent"] = len(packed[program[ext]["name"]])

    with open(os.path.join(a.app, "salvo.html"), encoding="utf-8") as f:
        html = f.read()
    # The shell keeps Emscripten's own script tag in a template the browser never runs: the page
    # loads the program itself once it knows the browser can show it.
    html, n = re.subn(r"<template id=\"emscripten-script\">.*?</template>\n?", "", html, flags=re.S)
    if n != 1:
        sys.exit("publish: the page has no <template id=\"emscripten-script\"> (tools/web/shell.html)")
    build = digest(("".join(program[e]["name"] for e in PROGRAM) + "".join(later.values()) + html).encode())
    html, n = re.subn(r"/\*salvo-files\*/null", lambda _: json.dumps({"build": build, **program, "later": later}), html)
    if n != 1:
        sys.exit("publish: the page has no /*salvo-files*/null to fill in (tools/web/shell.html)")
    files["salvo.html"] = html.encode()

    for icon in ("icon-192.png", "icon-512.png"):
        with open(os.path.join(a.web, icon), "rb") as f:
            files[icon] = f.read()
    manifest = {
        "name": "Salvo", "short_name": "Salvo",
        "description": "Aim the cannon with two wheels, fire, bring the buildings down.",
        "start_url": "salvo.html", "scope": "./", "id": "salvo.html",
        "display": "fullscreen", "orientation": "portrait",
        "background_color": "#000000", "theme_color": "#000000",
        "icons": [{"src": icon, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
                  for icon, size in (("icon-192.png", 192), ("icon-512.png", 512))],
    }
    files["manifest.webmanifest"] = (json.dumps(manifest, indent=2) + "\n").encode()
    with open(os.path.join(a.web, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    # What the game needs to start offline (the icons are the installed app's, kept by the browser).
    keep = ["salvo.html", "manifest.webmanifest"] + [program[e]["name"] for e in PROGRAM]
    worker, n = re.subn(r"/\*salvo-build\*/null", lambda _: json.dumps({"build": build, "files": keep}), worker)
    if n != 1:
        sys.exit("publish: tools/web/sw.js has no /*salvo-build*/null to fill in")
    files["sw.js"] = worker.encode()

    if os.path.isdir(a.out):
        shutil.rmtree(a.out)
    os.makedirs(a.out)
    for name, data in files.items():
        with open(os.path.join(a.out, name), "wb") as f:
            f.write(data)
        if name.endswith(COMPRESS):
            with open(os.path.join(a.out, name + ".gz"), "wb") as f:
                f.write(packed.get(name) or gzip.compress(data, 9, mtime=0))
    sent = sum(program[e]["sent"] for e in PROGRAM)
    print(f"publish: {a.out}: build {build}, the program {sent / 1e6:.2f} MB compressed")


if __name__ == "__main__":
    main()
