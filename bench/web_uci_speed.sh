#!/bin/sh
# velmar-uci's Web Worker against the native velmar-uci: the same search
# (go depth 7 after 1. e4 e5 2. Nf3, 10 million moves made), run in turn in
# each, five times after a first run in the worker; prints each pair of
# times (the engines' own "time" of the last iteration) and their ratio.
#   bench/web_uci_speed.sh [NATIVE_VELMAR_UCI] [WORK_DIR]
# (defaults: build/uci/velmar-uci, build/web-bench). Needs what web.browser needs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$root/build/uci/velmar-uci}
mkdir -p "${2:-$root/build/web-bench}"
work=$(cd "${2:-$root/build/web-bench}" && pwd)
bash "$root/tools/web.sh" build --out "$work/site" --work "$work/build"
bash "$root/tools/web.sh" npm-ci "$root/tests/web" "$work/test-npm"
. "$root/tests/web/serve_site.sh"
serve_site "$root" "$work/site" "$work" || exit 1
NODE_PATH="$work/test-npm/node_modules" node "$root/bench/web_uci_speed.js" "$url" "$native" "${VELMAR_CHROMIUM:-/usr/bin/chromium}"
