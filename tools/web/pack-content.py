#!/usr/bin/env python3
"""Copies content/ for the web page's data file, made smaller for the download.

JSON files lose their layout (the same values, no spaces or line breaks); WAV sounds above
32 kHz are resampled to 32 kHz with sox (what is lost is above 16 kHz); everything else is
copied as it is, except *.blend sources, the looks' music loops (sounds/music_*.wav: the page
plays no music) and the scenes made from the demo sources
(content/levels/demos/: desktop demos of each material's collapse, for pictures; nothing on the
page opens them, and they weigh as much as the levels together). The scenes of the levels after
the first of the level list go to the --later folder instead: the page fetches each when its
level opens (tools/web/publish.py). Only files whose source changed are done again, files
gone from content/ go from the copy, and the stamp file is touched whenever anything changed
(the web build relinks on it, so a content change reaches the page).
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import wave

RATE = 32000
# The looks' music loops: the page plays none (they would not fit the first visit's download).
MUSIC = re.compile(r"sounds[/\\]music_[^/\\]*\.wav$")


def pack(src, dest):
    ext = os.path.splitext(src)[1].lower()
    if ext == ".json":
        try:
            with open(src, encoding="utf-8") as f:
                data = json.load(f)
        except (ValueError, UnicodeDecodeError):
            shutil.copyfile(src, dest)  # the game reports it as it would natively
            return
        with open(dest, "w", encoding="utf-8") as f:
            json.dump(data, f, separators=(",", ":"), ensure_ascii=False)
        return
    if ext == ".wav":
        try:
            with wave.open(src) as w:
                rate = w.getframerate()
        except (wave.Error, EOFError):
            rate = 0  # not plain PCM: as it is
        if rate > RATE:
            subprocess.run(["sox", src, "-t", "wav", dest, "rate", "-v", str(RATE)], check=True)
            return
    shutil.copyfile(src, dest)


def later_levels(src):
    """The level scenes after the first of the level list: the first visit downloads the boot
    scene, the tutorial and the first level; the page fetches each later level when it opens."""
    with open(os.path.join(src, "assets", "LevelsContainer.json"), encoding="utf-8") as f:
        levels = json.load(f)["fields"]["_levels"]
    return [level["m_SceneName"] for level in levels[1:]]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--src", required=True, help="the content folder")
    p.add_argument("--out", required=True, help="the copy to write")
    p.add_argument("--later", required=True,
                   help="where the scenes of the levels after the first go (the page fetches each when it opens)")
    p.add_argument("--stamp", required=True, help="touched when anything changed")
    a = p.parse_args()
    changed = not os.path.exists(a.stamp)
    script = os.stat(__file__).st_mtime_ns  # a new way of packing packs everything again
    demos = os.path.join(a.src, "levels", "demos")
    left_out = {os.path.join("scenes", n) for n in (os.listdir(demos) if os.path.isdir(demos) else [])}
    later = {os.path.join("scenes", n + ".json") for n in later_levels(a.src)}
    wanted = set()
    for folder, dirs, files in os.walk(a.src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".blend"):
                continue
            src = os.path.join(folder, name)
            rel = os.path.relpath(src, a.src)
            if rel in left_out or MUSIC.match(rel):
                continue
            dest = os.path.join(a.later if rel in later else a.out, rel)
            wanted.add(os.path.relpath(dest, a.out))
            if os.path.exists(dest) and os.stat(dest).st_mtime_ns >= max(os.stat(src).st_mtime_ns, script):
                continue
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            pack(src, dest + ".part")
            os.replace(dest + ".part", dest)
            changed = True
    for top in (a.out, a.later):
        for folder, dirs, files in os.walk(top, topdown=False):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), a.out)
                if rel not in wanted:
                    os.remove(os.path.join(folder, name))
                    changed = True
            if folder != top and not os.listdir(folder):
                os.rmdir(folder)
    if changed:
        with open(a.stamp, "w") as f:
            f.write("content packed\n")


if __name__ == "__main__":
    try:
        main()
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"pack-content: {e}")
