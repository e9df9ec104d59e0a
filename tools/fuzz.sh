#!/usr/bin/env bash
# A long fuzzing campaign over the command language, as run by hand:
#   tools/fuzz.sh [SECONDS] [WORKERS]
# Builds the libFuzzer target with clang (ASan, UBSan, assertions on), copies
# the committed corpus into build/fuzz-campaign and fuzzes it in fork mode.
# It stops at the first crash, sanitizer report or timeout, and leaves the
# input in build/fuzz-campaign/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
workers=${2:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$workers"

dir=build/fuzz-campaign
mkdir -p "$dir/corpus" "$dir/artifacts"
cp -n tests/fuzz/corpus/* "$dir/corpus/" 2>/dev/null || true
build/fuzz/tests/fuzz/velmar-fuzz -fork="$workers" -max_total_time="$seconds" -timeout=30 \
  -rss_limit_mb=4096 -report_slow_units=1 -dict=tests/fuzz/velmar.dict -max_len=2048 \
  -artifact_prefix="$dir/artifacts/" "$dir/corpus"
