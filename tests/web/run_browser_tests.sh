#!/bin/sh
# Builds the web page and drives it in Debian's Chromium with playwright-core:
#   run_browser_tests.sh SOURCE_DIR WORK_DIR NATIVE_VELMAR NATIVE_VELMAR_UCI
# Exits 77 (skipped), with a line "skipped: REASON", when emscripten,
# Chromium, Node.js or the npm packages cannot be had; any other failure
# fails.
set -eu
source_dir=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
native=$3
native_uci=$4
chromium=${VELMAR_CHROMIUM:-/usr/bin/chromium}

if ! command -v node >/dev/null 2>&1; then echo "skipped: node not found"; exit 77; fi
if [ ! -x "$chromium" ]; then echo "skipped: chromium not found at $chromium (Debian package: chromium)"; exit 77; fi

# tools/web.sh; where it says that something cannot be had (status 77), the
# test is skipped with its reason.
web() {
  status=0
  bash "$source_dir/tools/web.sh" "$@" >"$work/web.out" 2>&1 || status=$?
  cat "$work/web.out"
  if [ "$status" -eq 77 ]; then echo "skipped: $(sed -n 's/^web\.sh: //p' "$work/web.out" | tail -n 1)"; fi
  [ "$status" -eq 0 ] || exit "$status"
}
web build --out "$work/site" --work "$work/build"
web npm-ci "$source_dir/tests/web" "$work/test-npm"

# The page served as a user serves it.
. "$source_dir/tests/web/serve_site.sh"
serve_site "$source_dir" "$work/site" "$work" || exit 1
# The page (its parts by concern), its views of the program's workings, the
# game review, playing as players play, take back and a loaded game's facts,
# velmar-uci's Web Worker in a client page, and the page without a network
# (on a server of its own); all run, and any failing fails the test.
status=0
for script in browser_test.js window_test.js review_test.js reload_test.js layout_test.js movelist_test.js announce_test.js \
    play_test.js takeback_test.js uci_worker_test.js offline_test.js; do
  NODE_PATH="$work/test-npm/node_modules" node "$source_dir/tests/web/$script" \
    "$url" "$native" "$source_dir" "$chromium" "$work" "$native_uci" </dev/null || status=1
done
exit "$status"
