#!/bin/sh
# How long the web page's take back takes after 40 move pairs at the
# strongest level (FNODEL 300000), in Debian's Chromium; it also checks that
# the terminal is then exactly what the console program prints.
#   bench/web_take_back.sh [NATIVE_VELMAR] [WORK_DIR]
# (defaults: build/velmar, build/web-bench). Needs what web.browser needs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$root/build/velmar}
mkdir -p "${2:-$root/build/web-bench}"
work=$(cd "${2:-$root/build/web-bench}" && pwd)
bash "$root/tools/web.sh" build --out "$work/site" --work "$work/build"
bash "$root/tools/web.sh" npm-ci "$root/tests/web" "$work/test-npm"
. "$root/tests/web/serve_site.sh"
serve_site "$root" "$work/site" "$work" || exit 1
NODE_PATH="$work/test-npm/node_modules" node "$root/bench/web_take_back.js" "$url" "$native" "${VELMAR_CHROMIUM:-/usr/bin/chromium}"
