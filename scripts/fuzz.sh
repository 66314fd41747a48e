#!/usr/bin/env bash
# Builds the fuzz targets with clang++ (build-fuzz/) and runs all four side by side for
# SECONDS each (default 60), one core each. Crashes land in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CXX=clang++ CC=clang cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPINBLADE_FUZZ=ON >/dev/null
cmake --build build-fuzz -j4 --target fuzz_content fuzz_input_script fuzz_settings fuzz_share_code
mkdir -p build-fuzz/corpus/content build-fuzz/corpus/input build-fuzz/corpus/settings build-fuzz/corpus/share build-fuzz/crashes
# The content target's inputs are a shipped file's content path on the first line, then its text.
rm -rf build-fuzz/seeds/content && mkdir -p build-fuzz/seeds/content
(cd content && find . -name '*.json' -type f | sed 's|^\./||') | while read -r path; do
  { printf '%s\n' "$path"; cat "content/$path"; } >"build-fuzz/seeds/content/$(printf '%s' "$path" | tr / _)"
done
run() {
  local target="$1" corpus="$2"; shift 2
  "./build-fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="build-fuzz/crashes/$target-" "build-fuzz/corpus/$corpus" "$@" \
    >"build-fuzz/$target.log" 2>&1 &
}
run fuzz_content content build-fuzz/seeds/content -max_len=262144
run fuzz_input_script input examples
run fuzz_settings settings fuzz/corpus/settings
run fuzz_share_code share fuzz/corpus/share
status=0
for job in $(jobs -p); do wait "$job" || status=1; done
for target in fuzz_content fuzz_input_script fuzz_settings fuzz_share_code; do
  echo "$target: $(grep -E '^(#[0-9]+|Done)' "build-fuzz/$target.log" | tail -1)"
done
exit $status
