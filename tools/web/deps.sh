#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_ttf with freetype, SDL2_mixer, Bullet,
# muparser, fmt, spdlog) from Debian's own sources with Emscripten, into one prefix, and copies
# the header-only libraries (glm, nlohmann/json, CLI11, stb) from Debian's packages beside them.
# The prefix is cached by version under ~/.cache/salvo/<key>/ (emcc's version, each package's
# version and RECIPE make the key), so a fresh clone reuses it and a new version builds a new one.
# Raise RECIPE whenever the way a library is built below changes. Prints the prefix on its last line.
#   tools/web/deps.sh [--print-key]
set -euo pipefail
JOBS=${SALVO_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emcc's minifier needs Debian's acorn

RECIPE=1
SOURCES=(libsdl2 bullet freetype libsdl2-ttf libsdl2-mixer muparser fmtlib spdlog)

# A deb-src entry beside the machine's apt source, same URIs, suites and components.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then return; fi
  local src=/etc/apt/sources.list.d/debian.sources out=/etc/apt/sources.list.d/salvo-deb-src.sources
  if [[ $(id -u) -ne 0 ]]; then
    echo "web: Debian's source packages are not reachable; as root, add a deb-src entry:" >&2
    echo "  sed 's/^Types: deb\$/Types: deb-src/' $src | sudo tee $out && sudo apt-get update" >&2
    exit 1
  fi
  if [[ -f $src ]]; then
    sed 's/^Types: deb$/Types: deb-src/' "$src" > "$out"
  elif [[ -f /etc/apt/sources.list ]]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/salvo-deb-src.list
  else
    echo "web: no apt source found to derive a deb-src entry from" >&2
    exit 1
  fi
  echo "web: added a deb-src entry ($out); updating the package lists" >&2
  apt-get update -qq >&2
}

source_version() { apt-cache showsrc "$1" | awk '/^Version:/{print $2}' | sort -V | tail -n1; }

ensure_deb_src
KEY_TEXT="$(emcc --version 2>/dev/null | head -n1)"$'\n'
for p in "${SOURCES[@]}"; do KEY_TEXT+="$p $(source_version "$p")"$'\n'; done
for h in libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev; do
  KEY_TEXT+="$h $(dpkg-query -W -f='${Version}' "$h")"$'\n'
done
KEY_TEXT+="recipe $RECIPE"
KEY=web-$(printf '%s' "$KEY_TEXT" | sha256sum | cut -c1-12)
CACHE=${SALVO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/salvo}/$KEY
PREFIX=$CACHE/prefix
if [[ ${1:-} == --print-key ]]; then echo "$KEY"; exit 0; fi
if [[ -f $CACHE/complete ]]; then echo "$PREFIX"; exit 0; fi

echo "web: building the web libraries from Debian's sources into $CACHE (once per version)" >&2
start=$(date +%s)
# A build that was stopped goes on from the first library it had not finished.
mkdir -p "$CACHE/src" "$PREFIX/include"
printf '%s\n' "$KEY_TEXT" > "$CACHE/versions.txt"
cd "$CACHE/src"
for p in "${SOURCES[@]}"; do
  [[ -d $p ]] && continue
  apt-get source -qq --download-only "$p" >/dev/null 2>&1 || apt-get source -qq --download-only "$p" >&2
  dsc=$(ls -t "${p}"_*.dsc | head -n1)
  dpkg-source -x --skip-patches "$dsc" "$p.part" >/dev/null 2>&1 || dpkg-source -x "$dsc" "$p.part" >&2
  mv "$p.part" "$p"
done

build() { # source-dir [cmake args...]
  local dir=$1; shift
  [[ -f $CACHE/done-$dir ]] && return
  # C++ libraries throw (muparser's errors, fmt's): built with exceptions like the game.
  echo "web:   $dir" >&2
  emcmake cmake -S "$CACHE/src/$dir" -B "$CACHE/build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW -DCMAKE_CXX_FLAGS=-fexceptions "$@" > "$CACHE/build-$dir.log" 2>&1 ||
    { tail -n 30 "$CACHE/build-$dir.log" >&2; exit 1; }
  { cmake --build "$CACHE/build/$dir" -j "$JOBS" && cmake --install "$CACHE/build/$dir"; } \
    >> "$CACHE/build-$dir.log" 2>&1 || { tail -n 30 "$CACHE/build-$dir.log" >&2; exit 1; }
  touch "$CACHE/done-$dir"
}

build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build bullet -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_SAMPLES=OFF
build muparser -DENABLE_OPENMP=OFF -DENABLE_SAMPLES=OFF -DENABLE_WIDECHAR=OFF
build fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF
build spdlog -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF

# Header-only libraries: the same headers the native build uses, from Debian's packages.
cp -r /usr/include/glm /usr/include/nlohmann /usr/include/CLI /usr/include/stb "$PREFIX/include/"
rm -rf "$CACHE/build" "$CACHE/src"
echo "$(( $(date +%s) - start ))" > "$CACHE/build-seconds"
touch "$CACHE/complete"
echo "web: libraries built in $(cat "$CACHE/build-seconds") s" >&2
echo "$PREFIX"
