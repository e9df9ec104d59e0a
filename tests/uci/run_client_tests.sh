#!/bin/sh
# Runs the UCI client tests against the given velmar-uci. The npm packages
# are installed once into a folder of the build (again only when the lock
# file changes). Exits 77 (skipped) when node or npm is missing.
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(dirname "$program")/uci-client

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "node or npm not found: skipped"
  exit 77
fi

mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
fi
NODE_PATH="$work/node_modules" exec node "$here/client_test.js" "$program"
