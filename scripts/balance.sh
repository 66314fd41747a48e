#!/bin/sh
# Balance figures: the three automatic players (dodge, hold, human) over levels
# 1..N with five seeds, four runs at a time, then the plot and the tables.
# Seeds 1-3 are among those the content was tuned on; 301 and 302 were kept out
# of the tuning, so their table shows what a new player meets. UNUSED replaces
# those two with other untuned seeds (UNUSED="$(seq 301 380)" for a sample that
# tells the goals from the noise of two seeds).
# Usage: [UNUSED="S1 S2 ..."] scripts/balance.sh [OUT_DIR] [N]
set -e
out=${1:-balance}
levels=${2:-20}
unused=${UNUSED:-301 302}
bin=${SPINBLADE:-./build/src/app/spinblade}
mkdir -p "$out"
for bot in dodge hold human; do
  for seed in 1 2 3 $unused; do
    echo "$bot $seed"
  done
done | xargs -P 4 -n 2 sh -c '
  data=$(mktemp -d)
  SPINBLADE_DATA_DIR="$data" "$0" --headless --autoplay "$3" --levels "$1" --seed "$4" --balance "$2/$3-$4.json" 2>"$2/$3-$4.log" | tail -1
  rm -rf "$data"' "$bin" "$levels" "$out"
files() { for bot in dodge hold human; do for seed in "$@"; do echo "$out/$bot-$seed.json"; done; done; }
# shellcheck disable=SC2046,SC2086 # one file name a word
"$bin" --plot "$out/balance-unused-seeds.svg" $(files $unused) >"$out/table-unused-seeds.md"
# shellcheck disable=SC2046,SC2086
"$bin" --plot "$out/balance.svg" $(files 1 2 3 $unused) >"$out/table.md"
echo "seeds" $unused "(not used in tuning):"
tail -6 "$out/table-unused-seeds.md"
