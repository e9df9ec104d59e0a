#!/bin/sh
# Runs the UCI client tests against the given velmar-uci, with the npm
# packages installed into a folder of the build (tests/npm_packages.sh:
# skipped, status 77, when they cannot be fetched).
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(cd "$(dirname "$program")" && pwd)/uci-client

sh "$here/../npm_packages.sh" "$here" "$work" || exit $?
NODE_PATH="$work/node_modules" exec node "$here/client_test.js" "$program"
