#!/bin/sh
# Runs the UCI client tests against the given velmar-uci, with the npm
# packages installed into a folder of the build (tests/npm_packages.sh:
# skipped, status 77, when they cannot be fetched).
#
#   run_client_tests.sh VELMAR-UCI [--stockfish]
#
# With --stockfish, only the tests that play against stockfish as the
# defender (STOCKFISH, else stockfish on the PATH or in /usr/games; skipped
# when there is none).
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(cd "$(dirname "$program")" && pwd)/uci-client

set --
if [ "${2:-}" = --stockfish ]; then
  stockfish=${STOCKFISH:-$(command -v stockfish || echo /usr/games/stockfish)}
  if [ ! -x "$stockfish" ]; then
    echo "skipped: stockfish not found (Debian: apt-get install stockfish)"
    exit 77
  fi
  set -- --stockfish "$stockfish"
fi
sh "$here/../npm_packages.sh" "$here" "$work" || exit $?
NODE_PATH="$work/node_modules" exec node "$here/client_test.js" "$program" "$@"
