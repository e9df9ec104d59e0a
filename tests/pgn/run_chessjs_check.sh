#!/bin/sh
# Checks the records of velmar --pgn with chess.js. The npm packages (those
# of the UCI client tests) are installed once into a folder of the build.
# Exits 77 (skipped) when node or npm is missing.
set -eu
program=$1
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
NODE_PATH="$work/node_modules" exec node "$here/check_with_chessjs.js" "$program"
