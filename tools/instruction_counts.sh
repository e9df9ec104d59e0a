#!/usr/bin/env bash
# Instructions per unit of work, counted by callgrind (exact and repeatable,
# unlike timings on a shared machine) for the three hot-path workloads:
#   perft 4 from the initial position   instructions per leaf
#   perft 3 on Kiwipete                  instructions per leaf
#   bench --nodes 100000                 instructions per move made
#   velmar-uci, go nodes 5000000 from    instructions per node (move made)
#     the initial position
# Each figure is the whole process (start-up included, about 2 million
# instructions) divided by the work done; for perft also without start-up,
# measured as a perft 1 from the initial position (20 leaves). It builds nothing: give it a build
# folder (a Release build to compare figures).
#
#   tools/instruction_counts.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$1
perft=$build/tools/velmar-perft
bench=$build/bench/velmar-bench
uci=$build/uci/velmar-uci
for program in "$perft" "$bench" "$uci"; do
  if [ ! -x "$program" ]; then
    echo "$0: $program not found; build the project first" >&2
    exit 2
  fi
done
command -v valgrind >/dev/null || { echo "$0: valgrind not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

kiwipete="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

# Runs a command under callgrind; its output goes to $work/out, and the total
# instruction count (the "summary:" line of the profile) is printed.
count() {
  valgrind --tool=callgrind --dump-instr=no --callgrind-out-file="$work/profile" "$@" \
    >"$work/out" 2>"$work/log"
  awk '/^summary:/ { print $2 }' "$work/profile"
}

report() {
  local label=$1 instructions=$2 units=$3 unit=$4
  awk -v l="$label" -v i="$instructions" -v u="$units" -v n="$unit" \
    'BEGIN { printf "%-28s %14.0f instructions / %10.0f %s = %8.1f\n", l, i, u, n, i / u }'
}

# Start-up and a trivial count (20 leaves), to show the perft figures also
# without the start-up.
startup=$(count "$perft" 1)

perft_report() {
  local label=$1 instructions=$2 leaves=$3
  report "$label" "$instructions" "$leaves" "leaves"
  awk -v i="$instructions" -v s="$startup" -v u="$leaves" \
    'BEGIN { printf "%-28s %14.0f instructions / %10.0f leaves = %8.1f\n", "  without start-up", i - s, u - 20, (i - s) / (u - 20) }'
}

instructions=$(count "$perft" 4)
leaves=$(awk '/^Nodes searched:/ { print $3 }' "$work/out")
perft_report "perft 4, initial position" "$instructions" "$leaves"

instructions=$(count "$perft" 3 "$kiwipete")
leaves=$(awk '/^Nodes searched:/ { print $3 }' "$work/out")
perft_report "perft 3, Kiwipete" "$instructions" "$leaves"

instructions=$(count "$bench" --nodes 100000)
made=$(awk '/^Nodes searched  :/ { print $4 }' "$work/out")
report "bench --nodes 100000" "$instructions" "$made" "moves made"

# velmar-uci answers its go while its input stays open: the input ends once
# the bestmove has come.
uci_session() {
  printf 'uci\nposition startpos\ngo nodes 5000000\n'
  while ! grep -q '^bestmove' "$work/out" 2>/dev/null; do sleep 0.2; done
  printf 'quit\n'
}
rm -f "$work/out"
instructions=$(uci_session | count "$uci")
report "velmar-uci go nodes 5000000" "$instructions" 5000000 "nodes"
