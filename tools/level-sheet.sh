#!/usr/bin/env bash
# Draws the contact sheet of every level (docs/levels.png): each level of the level list, in
# playing order, as the player first sees it on a 540 x 960 phone (the title band, which
# numbers every level opened alone "Level 1", is left out), six tiles a row.
#   tools/level-sheet.sh [BUILD_DIR] [OUT]
set -euo pipefail
build=${1:-build}
out=${2:-docs/levels.png}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mapfile -t levels < <("$build/app/salvo" levels | tail -n +2)  # the tutorial comes first
shots=()
for i in "${!levels[@]}"; do
  shot="$tmp/$(printf '%02d' "$i").png"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/salvo" --headless --scene "${levels[$i]}" \
    --frames 60 --width 540 --height 960 --screenshot "$shot" --data-dir "$tmp/data" >"$tmp/run.log" 2>&1 ||
    { cat "$tmp/run.log" >&2; exit 1; }
  shots+=("$shot")
done
"$build/tools/salvo-author" sheet --columns 6 --shrink 3 --cut-top 84 --out "$out" "${shots[@]}"
