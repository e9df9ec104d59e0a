#!/bin/sh
# Runs tools/uci_match.js (a match of velmar-uci against another UCI engine,
# by default Debian's stockfish at its lowest skill level), after installing
# the npm packages it needs once into the build folder.
#
#   tools/uci_match.sh [build-dir] [options of uci_match.js ...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# The build folder is optional: a first argument that is an option is not it.
build=$root/build
case ${1-} in
  '' | -*) ;;
  *)
    build=$1
    shift
    ;;
esac
work=$build/uci-match
mkdir -p "$work"
if ! cmp -s "$root/tests/uci/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  cp "$root/tests/uci/package.json" "$root/tests/uci/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
fi
NODE_PATH="$work/node_modules" exec node "$root/tools/uci_match.js" --engine "$build/uci/velmar-uci" "$@"
