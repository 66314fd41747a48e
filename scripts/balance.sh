#!/bin/sh
# Balance figures: the three automatic players (dodge, hold, human) over levels
# 1..N with five seeds, four runs at a time, then the plot and the tables.
# Seeds 1-3 are among those the content was tuned on; 101 and 102 were kept out
# of the tuning, so their table shows what a new player meets.
# Usage: scripts/balance.sh [OUT_DIR] [N]
set -e
out=${1:-balance}
levels=${2:-20}
bin=${SPINBLADE:-./build/src/app/spinblade}
mkdir -p "$out"
for bot in dodge hold human; do
  for seed in 1 2 3 101 102; do
    echo "$bot $seed"
  done
done | xargs -P 4 -n 2 sh -c '
  data=$(mktemp -d)
  SPINBLADE_DATA_DIR="$data" "$0" --headless --autoplay "$3" --levels "$1" --seed "$4" --balance "$2/$3-$4.json" 2>"$2/$3-$4.log" | tail -1
  rm -rf "$data"' "$bin" "$levels" "$out"
"$bin" --plot "$out/balance-unused-seeds.svg" "$out"/dodge-10[12].json "$out"/hold-10[12].json "$out"/human-10[12].json >"$out/table-unused-seeds.md"
"$bin" --plot "$out/balance.svg" "$out"/dodge-*.json "$out"/hold-*.json "$out"/human-*.json >"$out/table.md"
echo "seeds 101 and 102 (not used in tuning):"
tail -6 "$out/table-unused-seeds.md"
