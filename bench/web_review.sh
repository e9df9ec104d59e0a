#!/bin/sh
# How long the review of a 40-move game (bench/forty_moves.pgn, 81
# positions) takes at each strength, natively (velmar-review) and in the
# web page (Debian's Chromium, from Review pressed to the review shown),
# three runs each, interleaved.
#   bench/web_review.sh [BUILD_DIR] [WORK_DIR]
# (defaults: build, build/web-bench). Needs what web.browser needs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mkdir -p "${2:-$root/build/web-bench}"
work=$(cd "${2:-$root/build/web-bench}" && pwd)
bash "$root/tools/web.sh" build --out "$work/site" --work "$work/build"
bash "$root/tools/web.sh" npm-ci "$root/tests/web" "$work/test-npm"
. "$root/tests/web/serve_site.sh"
serve_site "$root" "$work/site" "$work" || exit 1
NODE_PATH="$work/test-npm/node_modules" node "$root/bench/web_review.js" "$url" "$build/review_tool/velmar-review" \
  "$root/bench/forty_moves.pgn" "${VELMAR_CHROMIUM:-/usr/bin/chromium}"
