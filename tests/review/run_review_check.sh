#!/bin/sh
# Checks velmar-review's output with chess.js:
#   run_review_check.sh VELMAR_REVIEW
# The npm packages (those of the UCI client tests) are installed into a
# folder of the build (tests/npm_packages.sh: skipped, status 77, when they
# cannot be fetched).
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(cd "$(dirname "$program")" && pwd)/review-check

sh "$here/../npm_packages.sh" "$here/../uci" "$work" || exit $?
NODE_PATH="$work/node_modules" exec node "$here/check_review.js" "$program" "$here/three_games.pgn"
