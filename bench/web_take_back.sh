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
bash "$root/tools/web.sh" serve 0 --out "$work/site" >"$work/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
url=
for _ in $(seq 1 100); do
  url=$(sed -n 's/^Velmar.s page: //p' "$work/serve.log")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { cat "$work/serve.log"; exit 1; }
NODE_PATH="$work/test-npm/node_modules" node "$root/bench/web_take_back.js" "$url" "$native" "${VELMAR_CHROMIUM:-/usr/bin/chromium}"
