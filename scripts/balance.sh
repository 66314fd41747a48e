#!/bin/sh
# Balance figures: both automatic players over levels 1..N with three seeds, four
# runs at a time, then the plot and the table. Usage: scripts/balance.sh [OUT_DIR] [N]
set -e
out=${1:-balance}
levels=${2:-20}
bin=${SPINBLADE:-./build/src/app/spinblade}
mkdir -p "$out"
for bot in dodge hold; do
  for seed in 1 2 3; do
    echo "$bot $seed"
  done
done | xargs -P 4 -n 2 sh -c '
  data=$(mktemp -d)
  SPINBLADE_DATA_DIR="$data" "$0" --headless --autoplay "$3" --levels "$1" --seed "$4" --balance "$2/$3-$4.json" 2>"$2/$3-$4.log" | tail -1
  rm -rf "$data"' "$bin" "$levels" "$out"
"$bin" --plot "$out/balance.svg" "$out"/dodge-*.json "$out"/hold-*.json
