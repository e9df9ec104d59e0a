#!/usr/bin/env bash
# The web page: the console program compiled to WebAssembly, in a terminal,
# with a board beside it.
#
#   tools/web.sh build [--out DIR] [--work DIR]
#       Builds the site into DIR (default build-web/: static files, index.html
#       the page) with emscripten, from the same sources as the console
#       program. Intermediate files (emscripten's CMake build, the npm
#       packages) go into the work folder (default build/web/).
#   tools/web.sh serve [PORT] [--out DIR]
#       Serves the site on 127.0.0.1 (default port 8080; 0 picks a free one)
#       with Python's http.server and prints the address.
#   tools/web.sh offline DIR
#       Lays out the site in DIR as build leaves it (its last step; again on a
#       site laid out before, with a new id when its files changed): the
#       build's files under b/ID/, ID from their contents, the page with a
#       <base> there, and the service worker that keeps them for visits
#       without a network.
#   tools/web.sh icons
#       Draws the icons' PNG files (web/icons/) from their SVG, with chromium.
#   tools/web.sh npm-ci FROM INTO
#       Installs the npm packages pinned in FROM into INTO (for the tests).
#   tools/web.sh bench [--native BENCH] [--nodes N] [--rounds R] [--work DIR]
#       Builds the bench with the page's code flags (velmar-bench.js in the
#       work folder's web/) and runs it under Node.js in turn with the native
#       bench (default build/bench/velmar-bench), R rounds (default 7) of
#       --nodes N (default 100000): the same lines, and the time of each, as
#       the bench reports it and as the whole process takes, with the ratios.
#       Run it on cores of its own (taskset) where others are busy.
#
# The WebAssembly build runs make with -j$JOBS (default: every core).
# Exits 77, with the reason, when something it needs cannot be had
# (emscripten or its node-acorn, python3, or the npm packages: no network, a certificate, a
# registry error, a Node.js older than a package needs); 1 for any other
# failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

command=${1:-}
[ $# -gt 0 ] && shift
out=$root/build-web
work=$root/build/web
port=8080
native=$root/build/bench/velmar-bench
nodes=100000
rounds=7
operands=()
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --out=*) out=${1#--out=}; shift ;;
    --work) work=$2; shift 2 ;;
    --work=*) work=${1#--work=}; shift ;;
    --native) native=$2; shift 2 ;;
    --nodes) nodes=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    -*) echo "web.sh: unknown option '$1'" >&2; exit 1 ;;
    *) operands+=("$1"); shift ;;
  esac
done
if [ "$command" = serve ] && [ ${#operands[@]} -gt 0 ]; then port=${operands[0]}; fi

cannot() {
  echo "web.sh: $*"
  exit 77
}

# The npm packages of FROM (its package.json and package-lock.json),
# installed once into the folder INTO (again when the lock file changes), by
# the script the tests use: it tells a registry that cannot be reached or
# refuses the download (status 77) from any other failure.
install_packages() {
  local from=$1 dir=$2 status=0 said
  said=$(sh "$root/tests/npm_packages.sh" "$from" "$dir") || status=$?
  case $status in
    0) ;;
    77) cannot "$(printf '%s\n' "$said" | sed -n 's/^skipped: //p' | head -n 1) for $from (log: $dir/npm-ci.log)" ;;
    *) printf '%s\n' "$said"; echo "web.sh: npm ci failed for $from"; exit 1 ;;
  esac
}

# Builds the given targets of the WebAssembly build in $work/cmake.
emscripten_build() {
  command -v emcmake >/dev/null 2>&1 && command -v emcc >/dev/null 2>&1 ||
    cannot "emscripten not found (Debian package: emscripten)"
  # Debian's emscripten finds its acorn (node-acorn) through NODE_PATH when
  # the Node.js in use is not Debian's own.
  if [ -d /usr/share/nodejs ]; then export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs; fi
  mkdir -p "$work"
  local log=$work/emcc.log targets=("$@")
  compile() {
    emcmake cmake -S "$root" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release -DVELMAR_TESTS=OFF \
      -DVELMAR_WERROR="${VELMAR_WERROR:-OFF}" >"$log" 2>&1 &&
      cmake --build "$work/cmake" --target "${targets[@]}" -j"${JOBS:-$(nproc 2>/dev/null || echo 2)}" >>"$log" 2>&1
  }
  # The installed emscripten's library cache serves as it is, read only, so
  # no root rights are needed; should it lack a library these flags need,
  # a cache of our own in the work folder is built once.
  # Emscripten without its acorn (Debian's node-acorn) cannot optimise the
  # module's JavaScript: a missing dependency, not a failed build.
  failed() {
    grep -q "Cannot find module 'acorn'" "$log" && cannot "emscripten's acorn not found (Debian package: node-acorn)"
    tail -n 30 "$log"
    echo "web.sh: the WebAssembly build failed (log: $log)"
    exit 1
  }
  if ! compile; then
    if [ -z "${EM_CACHE:-}" ] && grep -q "FROZEN_CACHE is set" "$log"; then
      echo "web.sh: building emscripten's libraries into $work/em-cache (once)"
      export EM_CACHE=$work/em-cache EM_FROZEN_CACHE=
      rm -rf "$work/cmake"
      compile || failed
    else
      failed
    fi
  fi
}

build() {
  install_packages "$root/web" "$work/npm"
  emscripten_build velmar-web velmar-uci-worker

  # The site: the page, the module, and what it uses of the npm packages
  # (module files renamed .js, so that any server gives them a script type).
  local modules=$work/npm/node_modules
  rm -rf "$out"
  mkdir -p "$out/vendor"
  cp "$root/web/index.html" "$root/web/style.css" "$root/web/manifest.webmanifest" "$out/"
  cp -r "$root/web/icons" "$out/"
  local module
  for module in "$root/web/"*.js; do
    case $module in
      *.post.js | *.pre.js) ;;  # linked into the modules
      */service-worker.js) ;;  # written by offline
      *) cp "$module" "$out/" ;;
    esac
  done
  cp "$work/cmake/web/velmar.js" "$work/cmake/web/velmar.wasm" "$out/"
  cp "$work/cmake/web/velmar-uci.js" "$work/cmake/web/velmar-uci.wasm" "$out/"
  cp "$modules/@xterm/xterm/lib/xterm.mjs" "$out/vendor/xterm.js"
  cp "$modules/@xterm/xterm/css/xterm.css" "$out/vendor/"
  cp "$modules/@xterm/xterm/LICENSE" "$out/vendor/LICENSE.xterm"
  cp "$modules/chessground/dist/chessground.min.js" "$out/vendor/"
  cp "$modules/chessground/assets/chessground.base.css" "$modules/chessground/assets/chessground.brown.css" \
    "$modules/chessground/assets/chessground.cburnett.css" "$out/vendor/"
  cp "$modules/chessground/LICENSE" "$out/vendor/LICENSE.chessground"
  offline "$out"
  echo "web.sh: built $out (open it with: bash tools/web.sh serve)"
}

# These stay at the top of the site: the page, its service worker (whose
# address must not change between builds), and velmar-uci's Web Worker, for
# other pages to start by a fixed address.
top_level='index.html service-worker.js velmar-uci.js velmar-uci.wasm'

offline() {
  local site id name files
  site=$(cd "$1" && pwd)
  [ -f "$site/index.html" ] || { echo "web.sh: no site in $site"; exit 1; }
  # A site laid out before: its build's files back at the top first.
  if [ -d "$site/b" ]; then
    for dir in "$site/b/"*/; do
      (cd "$dir" && for name in *; do mv "$name" "$site/"; done)
    done
    rm -rf "$site/b" "$site/service-worker.js"
    sed -i '/^<base href="b\/[0-9a-f]*\/">$/d' "$site/index.html"
  fi
  id=$(cd "$site" && find . -type f ! -name service-worker.js ! -name 'velmar-uci.*' -print0 | LC_ALL=C sort -z |
    xargs -0 sha256sum | sha256sum | cut -c1-12)
  mkdir -p "$site/b/$id"
  for name in "$site/"*; do
    case " $top_level b " in *" ${name##*/} "*) ;; *) mv "$name" "$site/b/$id/" ;; esac
  done
  # Every address in the page is of its build's files.
  sed -i "s|^<head>\$|<head>\n<base href=\"b/$id/\">|" "$site/index.html"
  grep -q "^<base href=\"b/$id/\">\$" "$site/index.html" || { echo "web.sh: index.html has no <head> line"; exit 1; }
  files=$(cd "$site" && find "b/$id" -type f | LC_ALL=C sort | sed 's/.*/"&"/' | paste -sd, -)
  sed -e "s|^const BUILD = '@BUILD@';\$|const BUILD = '$id';|" -e "s|^const FILES = \['@FILES@'\];\$|const FILES = [$files];|" \
    "$root/web/service-worker.js" >"$site/service-worker.js"
  grep -q "^const BUILD = '$id';" "$site/service-worker.js" || { echo "web.sh: service-worker.js has no BUILD line"; exit 1; }
}

icons() {
  local chromium=${VELMAR_CHROMIUM:-/usr/bin/chromium} size page
  [ -x "$chromium" ] || cannot "chromium not found at $chromium (Debian package: chromium)"
  page=$(mktemp -d)
  for size in 192 512; do
    printf '<!doctype html><style>html,body{margin:0}img{display:block;width:%spx;height:%spx}</style><img src="file://%s">' \
      "$size" "$size" "$root/web/icons/velmar.svg" >"$page/icon.html"
    "$chromium" --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size="$size,$size" \
      --screenshot="$root/web/icons/velmar-$size.png" "file://$page/icon.html" >/dev/null 2>&1
  done
  rm -rf "$page"
}

# The bench's lines without its times.
bench_lines() { grep -v -e '^Total time' -e '^Nodes/second'; }

bench() {
  [ -x "$native" ] || { echo "web.sh: no native bench $native (build the project first, or --native BENCH)"; exit 1; }
  command -v node >/dev/null 2>&1 || cannot "node not found (Debian package: nodejs)"
  emscripten_build velmar-web-bench
  local web=$work/cmake/web/velmar-bench.js out=$work/bench-out
  mkdir -p "$out"
  local round started ended
  : >"$out/times"
  for round in $(seq 1 "$rounds"); do
    for kind in native web; do
      started=$(date +%s%N)
      if [ $kind = native ]; then
        "$native" --nodes "$nodes" >"$out/$kind"
      else
        node "$root/bench/web_bench.js" "$web" --nodes "$nodes" >"$out/$kind"
      fi
      ended=$(date +%s%N)
      echo "$round $kind $(( (ended - started) / 1000000 )) $(sed -n 's/^Total time (ms) : //p' "$out/$kind")" >>"$out/times"
    done
    if ! diff <(bench_lines <"$out/native") <(bench_lines <"$out/web") >/dev/null; then
      diff <(bench_lines <"$out/native") <(bench_lines <"$out/web") | head -n 20
      echo "web.sh: the WebAssembly bench's lines differ from the native bench's"
      exit 1
    fi
  done
  echo "web.sh: bench --nodes $nodes, $rounds rounds in turn: the same lines; times in ms (whole process, bench's total)"
  awk '
    { wall[$2, $1] = $3; total[$2, $1] = $4; n = $1 > n ? $1 : n }
    function sorted(a, k,   i, j, t) { for (i = 1; i <= n; ++i) s[i] = a[k, i]
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t } }
    function report(label, a,   k) {
      printf "%-22s", label
      for (k = 1; k <= n; ++k) printf " %6d/%-6d", a["native", k], a["web", k]
      printf "\n"
      for (k = 1; k <= n; ++k) r[k] = a["web", k] / a["native", k]
      for (k = 1; k <= n; ++k) for (j = k + 1; j <= n; ++j) if (r[j] < r[k]) { t = r[k]; r[k] = r[j]; r[j] = t }
      printf "%-22s min %.3f  median %.3f  max %.3f\n", "  web / native", r[1], r[int((n + 1) / 2)], r[n]
    }
    END { report("whole process", wall); report("bench total", total) }
  ' "$out/times"
}

serve() {
  [ -f "$out/index.html" ] || { echo "web.sh: no site in $out (first: bash tools/web.sh build)"; exit 1; }
  command -v python3 >/dev/null 2>&1 || cannot "python3 not found (Debian package: python3)"
  cd "$out"
  exec python3 -u - "$port" <<'EOF'
import http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm",
                      ".css": "text/css", ".html": "text/html", ".svg": "image/svg+xml",
                      ".webmanifest": "application/manifest+json"}
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
print(f"Velmar's page: http://127.0.0.1:{server.server_address[1]}/", flush=True)
server.serve_forever()
EOF
}

case $command in
  build) build ;;
  serve) serve ;;
  offline) [ ${#operands[@]} -eq 1 ] || { echo "usage: tools/web.sh offline DIR" >&2; exit 1; }; offline "${operands[0]}" ;;
  icons) icons ;;
  # For the browser tests: their own packages, with the same rules.
  npm-ci) install_packages "$(cd "${operands[0]}" && pwd)" "${operands[1]}" ;;
  bench) bench ;;
  *) echo "usage: tools/web.sh build [--out DIR] [--work DIR] | serve [PORT] [--out DIR] | offline DIR | icons | bench [--native BENCH] [--nodes N] [--rounds R]" >&2; exit 1 ;;
esac
