#!/bin/sh
# The strength ladder: matches of velmar-uci against Debian's stockfish held
# to fixed ratings (UCI_LimitStrength + UCI_Elo), at several node budgets
# (FNODEL) and on a fast clock, one step after another (tools/strength_ladder.js
# plays each). Installs the npm packages it needs once into the build folder.
#
#   tools/strength_ladder.sh [build-dir] [--out DIR] [--concurrency N]
#                            [--games N] [--steps REGEX] [--list]
#
# --out: where the results (results.jsonl), one log and one PGN file per
#        step go (default: build-dir/ladder)
# --concurrency: games played at once (default 8)
# --games: games per step instead of the numbers in the table (a quick try)
# --steps: only the steps whose label matches the extended regular expression
# --list: print the steps and stop
#
# At the end the table of all results in the output folder is printed; it is
# also written to DIR/summary.md.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
case ${1:-} in
  ''|--*) ;;
  *) build=$1; shift ;;
esac
out=
concurrency=8
games=
steps=.
list=no
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --concurrency) concurrency=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --steps) steps=$2; shift 2 ;;
    --list) list=yes; shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
out=${out:-$build/ladder}
engine=$build/uci/velmar-uci
stockfish=${STOCKFISH:-/usr/games/stockfish}

# One step a line: label | games | velmar's FNODEL | clock (seconds+increment;
# "-": none) | stockfish's UCI_Elo, or skill:N for its Skill Level N (a
# check: that step gets no rating). Without a clock velmar searches its node
# budget (a plain `go`) and stockfish `go nodes 50000`; on a clock both play
# by their own time management. The rating of each step is stockfish's
# UCI_Elo plus the measured difference.
ladder() {
  cat <<'EOF'
budget-100    | 600 |        100 | -      | 1350
budget-1000   | 300 |       1000 | -      | 1350
skill0-1000   | 200 |       1000 | -      | skill:0
budget-3000   | 300 |       3000 | -      | 1500
budget-10000  | 300 |      10000 | -      | 1500
default-1500  | 300 |      25000 | -      | 1500
default-1800  | 300 |      25000 | -      | 1800
budget-100000 | 300 |     100000 | -      | 1800
budget-300000 | 300 |     300000 | -      | 1800
clock-1600    | 300 | 2147483647 | 10+0.1 | 1600
clock-1800    | 300 | 2147483647 | 10+0.1 | 1800
EOF
}

if [ "$list" = yes ]; then
  ladder | while IFS='|' read -r label rest; do
    if echo "$label" | tr -d ' ' | grep -Eq -- "$steps"; then echo "$label|$rest"; fi
  done
  exit 0
fi

[ -x "$engine" ] || { echo "no velmar-uci at $engine: build it first" >&2; exit 2; }
work=$build/uci-match
mkdir -p "$work" "$out"
# The same installer as the tests', with their lock file.
sh "$root/tests/npm_packages.sh" "$root/tests/uci" "$work" >"$work/npm.log" 2>&1 || { cat "$work/npm.log" >&2; exit 2; }
export NODE_PATH="$work/node_modules"

echo "$("$stockfish" </dev/null | head -1)" >"$out/stockfish-version.txt"
ladder | tr -d ' ' | while IFS='|' read -r label n fnodel tc elo; do
  echo "$label" | grep -Eq -- "$steps" || continue
  [ -n "$games" ] && n=$games
  set -- --engine "$engine" --opponent "$stockfish" --games "$n" --concurrency "$concurrency" \
    --engine-option "FNODEL=$fnodel" \
    --label "$label" --results "$out/results.jsonl" --pgn "$out/$label.pgn"
  case $elo in
    skill:*) set -- "$@" --opponent-option "Skill Level=${elo#skill:}" ;;
    *) set -- "$@" --opponent-option UCI_LimitStrength=true --opponent-option "UCI_Elo=$elo" --anchor "$elo" ;;
  esac
  if [ "$tc" = - ]; then
    set -- "$@" --opponent-go "nodes 50000"
  else
    set -- "$@" --tc "$tc"
  fi
  echo "$(date -u +%H:%M:%S) $label: $n games"
  node "$root/tools/strength_ladder.js" "$@" >"$out/$label.log" 2>&1 || { cat "$out/$label.log" >&2; exit 1; }
  tail -2 "$out/$label.log"
done
node "$root/tools/strength_ladder.js" --summarize "$out/results.jsonl" | tee "$out/summary.md"
