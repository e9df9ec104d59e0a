#!/bin/sh
# Checks the records of velmar --pgn with chess.js:
#   run_chessjs_check.sh PROGRAM [SCRIPT [ARGUMENT...]]
# runs SCRIPT of this folder (check_with_chessjs.js by default) on PROGRAM
# and the arguments. The npm packages (those of the UCI client tests) are
# installed once into a folder of the build. Exits 77 (skipped) when node or
# npm is missing.
set -eu
program=$1
script=${2:-check_with_chessjs.js}
shift
if [ $# -gt 0 ]; then shift; fi
here=$(cd "$(dirname "$0")" && pwd)
packages=$here/../uci
work=$(dirname "$program")/pgn-check

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "node or npm not found: skipped"
  exit 77
fi

mkdir -p "$work"
if ! cmp -s "$packages/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  cp "$packages/package.json" "$packages/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
fi
NODE_PATH="$work/node_modules" exec node "$here/$script" "$program" "$@"
