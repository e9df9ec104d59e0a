#!/bin/sh
# Checks the records of velmar --pgn with chess.js:
#   run_chessjs_check.sh PROGRAM [SCRIPT [ARGUMENT...]]
# runs SCRIPT of this folder (check_with_chessjs.js by default) on PROGRAM
# and the arguments. The npm packages (those of the UCI client tests) are
# installed into a folder of the build (tests/npm_packages.sh: skipped,
# status 77, when they cannot be fetched).
set -eu
program=$1
script=${2:-check_with_chessjs.js}
shift
if [ $# -gt 0 ]; then shift; fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(cd "$(dirname "$program")" && pwd)/pgn-check

sh "$here/../npm_packages.sh" "$here/../uci" "$work" || exit $?
NODE_PATH="$work/node_modules" exec node "$here/$script" "$program" "$@"
