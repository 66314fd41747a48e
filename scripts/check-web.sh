#!/usr/bin/env bash
# The web build and its checks: the wasm test suite under node (CTest), the
# same headless report under node as natively, and the page in headless
# Chromium as a phone meets it, a shared link's replay and ghost among it,
# served by scripts/serve-web.py (screenshots in build-web/browser-check/;
# web/check/check.mjs lists what it checks).
set -euo pipefail
cd "$(dirname "$0")/.."
# The README's web build line, run as it stands there (and checked to be there).
build_line='./scripts/setup-web.sh && emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release && cmake --build build-web -j4'
grep -qxF "    $build_line" README.md || { echo "check-web: README.md no longer has the web build line: $build_line" >&2; exit 1; }
eval "$build_line"
ctest --test-dir build-web --output-on-failure -j4

# One run, two builds, one report.
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target spinblade
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run=(--headless --seconds 8 --seed 42 --input web/check/play.txt)
mkdir "$out/native" "$out/node"
SPINBLADE_DATA_DIR="$out/native" ./build/src/app/spinblade "${run[@]}" --report "$out/native.json"
SPINBLADE_DATA_DIR="$out/node" node --no-experimental-fetch build-web/src/app/spinblade_node.js "${run[@]}" --report "$out/node.json"
cmp "$out/native.json" "$out/node.json"
echo "check-web: the headless report is the same natively and under node"

# A shared link: the page opens a code that a native run made, replays the run and then
# plays the player's turn beside the run's ghost (screenshots 12-ghost-*.png).
SPINBLADE_DATA_DIR="$out/native" ./build/src/app/spinblade --headless --seconds 8 --seed 3 --autoplay dodge --share "$out/code.txt" >/dev/null
node web/check/check.mjs build-web/src/app build-web/browser-check "--code=$(cat "$out/code.txt")"
