#!/bin/sh
# King, bishop and knight against a lone king on a short clock, under load:
# 20 random positions (the seed of the test uci.bishop_knight_mates), each
# played by a fresh velmar-uci on a 3 s clock for the whole game against
# Debian's stockfish as the defender (go nodes 50000), with velmar, stockfish
# and the match script pinned by taskset to two cores on which two busy
# loops run beside them. Prints each game and the count mated; exits 1 when
# fewer than all but one were mated. Installs the npm packages it needs
# once into the build folder.
#
#   bench/bishop_knight_clock.sh [build-dir] [--positions 20] [--clock-ms 3000]
#        [--cpus 0-1] [--busy 2] [--stockfish /usr/games/stockfish]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
case ${1:-} in
  ''|--*) ;;
  *) build=$1; shift ;;
esac
positions=20
clock=3000
cpus=0-1
busy=2
stockfish=$(command -v stockfish || echo /usr/games/stockfish)
while [ $# -gt 0 ]; do
  case $1 in
    --positions) positions=$2; shift 2 ;;
    --clock-ms) clock=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --busy) busy=$2; shift 2 ;;
    --stockfish) stockfish=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
engine=$build/uci/velmar-uci
[ -x "$engine" ] || { echo "no velmar-uci at $engine: build it first" >&2; exit 2; }
[ -x "$stockfish" ] || { echo "stockfish not found (Debian: apt-get install stockfish)" >&2; exit 2; }
command -v taskset >/dev/null 2>&1 || { echo "taskset not found (Debian: util-linux)" >&2; exit 2; }
work=$build/uci-match
mkdir -p "$work"
sh "$root/tests/npm_packages.sh" "$root/tests/uci" "$work" >"$work/npm.log" 2>&1 || { cat "$work/npm.log" >&2; exit 2; }
export NODE_PATH="$work/node_modules"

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

echo "$(date -u +%FT%TZ) $positions positions, a $clock ms clock, cores $cpus with $busy busy loops," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cpus" node "$root/bench/bishop_knight_clock.js" --engine "$engine" --defender "$stockfish" \
  --positions "$positions" --clock-ms "$clock"
