#!/usr/bin/env bash
# A long fuzzing campaign over the command language, as run by hand:
#   tools/fuzz.sh [--time] [SECONDS] [WORKERS]
# Builds the libFuzzer target with clang (ASan, UBSan, assertions on), copies
# the committed corpus into build/fuzz-campaign and fuzzes it in fork mode.
# It stops at the first crash, sanitizer report or timeout, and leaves the
# input in build/fuzz-campaign/artifacts.
#
# --time fuzzes for time instead: velmar-fuzz-time runs the console program
# without the work cap of velmar-fuzz (only the node budget, the number of
# computer turns and the trace are clamped; see the target), built optimised
# without the sanitizers, so that ten million moves take seconds. Every input
# then does at most two searches whose iterations the search itself cuts at
# ten million moves (about five seconds each on the densest boards); a turn
# that makes more moves than that stops the run as a crash, and an input that
# runs into the 30-second timeout has escaped the bound in some other way (on
# an idle machine: .ci/run allows more). Campaign in build/fuzz-time-campaign;
# slow inputs (over 8 s) are reported there too.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=plain
if [ "${1:-}" = "--time" ]; then
  mode=time
  shift
fi
seconds=${1:-600}
workers=${2:-$(nproc)}

if [ "$mode" = time ]; then
  build=build/fuzz-time
  dir=build/fuzz-time-campaign
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMAR_FUZZ=ON \
    -DVELMAR_FUZZ_SANITIZE=OFF >/dev/null
  cmake --build "$build" -j"$workers" --target velmar-fuzz-time
  target=$build/tests/fuzz/velmar-fuzz-time
  limits=(-timeout=30 -report_slow_units=8 -rss_limit_mb=2048)
else
  build=build/fuzz
  dir=build/fuzz-campaign
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_FUZZ=ON >/dev/null
  cmake --build "$build" -j"$workers" --target velmar-fuzz
  target=$build/tests/fuzz/velmar-fuzz
  limits=(-timeout=30 -report_slow_units=1 -rss_limit_mb=4096)
fi

mkdir -p "$dir/corpus" "$dir/artifacts"
cp -n tests/fuzz/corpus/* "$dir/corpus/" 2>/dev/null || true
"$target" -fork="$workers" -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 \
  -dict=tests/fuzz/velmar.dict -max_len=2048 -artifact_prefix="$dir/artifacts/" "$dir/corpus"
