#!/bin/sh
# Whether Velmar keeps within its time on the web page's clocks: whole games
# at each time control in Debian's Chromium, on two cores kept busy by two
# other processes, against stockfish (bench/web_clock.js).
#   bench/web_clock.sh [CONTROLS [GAMES [MAX_MOVES [STRENGTH [SKILL [WORK_DIR]]]]]]
# (defaults: 1+0,3+2,5+0,10+0,15+10,30+0, 2 games each, 120 moves each side,
# the strongest Strength 300000, stockfish's Skill Level 5, build/web-bench).
# Needs what web.browser needs, stockfish and taskset (util-linux). Exits 1
# when Velmar loses a game on time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
controls=${1:-1+0,3+2,5+0,10+0,15+10,30+0}
games=${2:-2}
moves=${3:-120}
strength=${4:-300000}
skill=${5:-5}
mkdir -p "${6:-$root/build/web-bench}"
work=$(cd "${6:-$root/build/web-bench}" && pwd)
bash "$root/tools/web.sh" build --out "$work/site" --work "$work/build"
bash "$root/tools/web.sh" npm-ci "$root/tests/web" "$work/test-npm"
. "$root/tests/web/serve_site.sh"
serve_site "$root" "$work/site" "$work" || exit 1
# Two cores (VELMAR_BENCH_CORES), kept busy by VELMAR_BENCH_LOADS busy loops
# (2: one a core) beside the browser.
cores=${VELMAR_BENCH_CORES:-0,1}
loads=
for _ in $(seq 1 "${VELMAR_BENCH_LOADS:-2}"); do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  loads="$loads $!"
done
trap 'kill $loads "$server" 2>/dev/null || true' EXIT INT TERM
NODE_PATH="$work/test-npm/node_modules" taskset -c "$cores" node "$root/bench/web_clock.js" "$url" \
  "${VELMAR_CHROMIUM:-/usr/bin/chromium}" "$controls" "$games" "$moves" "$strength" "$skill"
