#!/bin/sh
# The Move Overhead benchmark: velmar-uci against itself on a fast clock
# (0.3 s + 5 ms by default), three games at once pinned to three cores, so
# that six engines and the match script share them; every game is judged by
# tools/strength_ladder.js, which keeps both clocks from the wall time of
# each go (as a GUI does) and counts each loss on time. Both engines play by
# their clock plan alone (FNODEL at its largest) with the Move Overhead
# given. Installs the npm packages it needs once into the build folder.
#
#   tools/move_overhead_bench.sh [build-dir] [--overhead MS] [--games N]
#        [--tc 0.3+0.005] [--cpus 0-2] [--concurrency 3] [--busy N] [--out DIR]
#
# --overhead: the Move Overhead of both engines (default: the engine's own)
# --cpus:     the cores for taskset (default 0-2: three cores)
# --busy:     N extra busy loops on the same cores, for a machine loaded
#             further still (default 0)
# --out:      where the log, the PGN file and results.jsonl go
#             (default build-dir/move-overhead)
#
# Prints each game and, at the end, the games, the losses on time and the
# reasons the games ended; exits 1 when any game was lost on time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
case ${1:-} in
  ''|--*) ;;
  *) build=$1; shift ;;
esac
overhead=
games=200
tc=0.3+0.005
cpus=0-2
concurrency=3
busy=0
out=
while [ $# -gt 0 ]; do
  case $1 in
    --overhead) overhead=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --tc) tc=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --concurrency) concurrency=$2; shift 2 ;;
    --busy) busy=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
out=${out:-$build/move-overhead}
engine=$build/uci/velmar-uci
[ -x "$engine" ] || { echo "no velmar-uci at $engine: build it first" >&2; exit 2; }
command -v taskset >/dev/null 2>&1 || { echo "taskset not found (Debian: util-linux)" >&2; exit 2; }
work=$build/uci-match
mkdir -p "$work" "$out"
# The same installer as the tests', with their lock file.
sh "$root/tests/npm_packages.sh" "$root/tests/uci" "$work" >"$work/npm.log" 2>&1 || { cat "$work/npm.log" >&2; exit 2; }
export NODE_PATH="$work/node_modules"

set -- --engine "$engine" --opponent "$engine" --tc "$tc" --games "$games" --concurrency "$concurrency" \
  --engine-option FNODEL=2147483647 --opponent-option FNODEL=2147483647 --adjudicate-cp 100000
label="overhead-${overhead:-default}-$tc"
if [ -n "$overhead" ]; then
  set -- "$@" --engine-option "Move Overhead=$overhead" --opponent-option "Move Overhead=$overhead"
fi
set -- "$@" --label "$label" --results "$out/results.jsonl" --pgn "$out/$label.pgn"

burners=
cleanup() {
  for pid in $burners; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM
i=0
while [ "$i" -lt "$busy" ]; do
  taskset -c "$cpus" sh -c 'while :; do :; done' &
  burners="$burners $!"
  i=$((i + 1))
done

echo "$(date -u +%FT%TZ) $label: $games games, $concurrency at once on cores $cpus ($busy busy loops beside)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
taskset -c "$cpus" node "$root/tools/strength_ladder.js" "$@" >"$out/$label.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$out/$label.log" >&2; exit 1; }
tail -2 "$out/$label.log"
lost=$(grep -c '^game .*lost on time' "$out/$label.log" || true)
echo "$(date -u +%FT%TZ) $label: $lost of $games games lost on time, load $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$lost" -eq 0 ]
