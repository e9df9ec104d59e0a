# The packages that the builds and tests need, and their installation.
# Sourced by .ci/run; `bash .ci/dependencies.sh [LOG]` runs the installation
# alone.

# One line for each Debian package: its name, then a command that succeeds
# when what it brings is present. To add a dependency, add a line.
list_missing_dependencies() {
  missing=()
  need cmake command -v cmake
  need make command -v make
  need g++ command -v g++
  need libgtest-dev have_header gtest/gtest.h
  need libgmock-dev have_header gmock/gmock.h
  # The UCI client and record tests run npm packages. Debian's Node.js
  # checks the registry's certificate against the system's certificates
  # (ca-certificates, which its nodejs only recommends).
  need nodejs command -v node
  need npm command -v npm
  need ca-certificates test -s /etc/ssl/certs/ca-certificates.crt
  # Ctrl-C, the frame on a terminal and a closed pipe are tested through
  # Python (without it CMake leaves those tests out).
  need python3 command -v python3
  # The clang build and the fuzzing runs need clang, the fuzzing also its
  # libFuzzer runtime.
  need clang command -v clang++
  need libclang-rt-dev have_fuzzer_runtime
  # The web page's test: its WebAssembly build and a real browser (the
  # local server is Python's). Where these cannot be installed the test is
  # skipped, with the reason, and the rest of the run goes on.
  optional=()
  want emscripten command -v emcc
  want node-acorn test -f /usr/share/nodejs/acorn/package.json
  want chromium test -x /usr/bin/chromium
  # The defender in velmar-uci's bishop-and-knight mates.
  want stockfish test -x /usr/games/stockfish
  # dpkg's own reading of the Debian packaging (debian.packaging).
  want dpkg-dev command -v dpkg-parsechangelog
  # A chess database's own reader of the record and of velmar-review's output (its Tcl
  # interpreter tkscid).
  want scid test -x /usr/games/tkscid
}

need() {
  local package=$1
  shift
  "$@" >/dev/null 2>&1 || missing+=("$package")
}

want() {
  local package=$1
  shift
  "$@" >/dev/null 2>&1 || optional+=("$package")
}

have_header() {
  [ -f "/usr/include/$1" ] || [ -f "/usr/local/include/$1" ]
}

have_fuzzer_runtime() {
  compgen -G "$(clang++ --print-runtime-dir)/libclang_rt.fuzzer*"
}

# Installs whatever is missing with apt-get, its output in LOG: as root, or
# through sudo where `sudo -n true` shows it may be used without a password
# (or, with a terminal, once the password has been given). Otherwise prints
# one line naming the packages to install and exits 1. The packages of the
# optional list are installed in a second go: where that fails, one line
# says so and the tests that need them are skipped. Prints a line a go.
install_missing_dependencies() {
  local log=$1
  local start=$SECONDS
  list_missing_dependencies
  if [ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ]; then
    echo "dependencies: all present"
    return 0
  fi
  local all=("${missing[@]}" "${optional[@]}")
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v; }; }; then
      sudo=(sudo -n)
    else
      cannot_install "no right to install" "as root, run: apt-get install ${all[*]}"
      return 0
    fi
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    cannot_install "no apt-get" "Debian package names: ${all[*]}"
    return 0
  fi
  : >"$log"
  if ! "${sudo[@]}" apt-get update -q >>"$log" 2>&1; then
    echo "dependencies: apt-get update failed after $(elapsed_since "$start"); its last lines (all of them in $log):"
    tail -n 10 "$log"
    [ ${#missing[@]} -eq 0 ] || exit 1
    return 0
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    printf 'dependencies: installing %s ... ' "${missing[*]}"
    if ! apt_install "$log" "${missing[@]}"; then
      echo "failed after $(elapsed_since "$start"); apt-get's last lines (all of them in $log):"
      tail -n 10 "$log"
      exit 1
    fi
    echo "done ($(elapsed_since "$start"))"
  fi
  if [ ${#optional[@]} -gt 0 ]; then
    start=$SECONDS
    printf 'dependencies: installing %s ... ' "${optional[*]}"
    if apt_install "$log" "${optional[@]}"; then
      echo "done ($(elapsed_since "$start"))"
    else
      echo "failed after $(elapsed_since "$start"); the tests that need them are skipped (log: $log)"
    fi
  fi
}

# cannot_install WHY HOW: nothing can be installed. With a package of the
# first list missing the run stops (exit status 1) with one line naming them
# all; with only optional ones missing it goes on, their tests skipped,
# after one line naming them.
cannot_install() {
  if [ ${#missing[@]} -gt 0 ]; then
    echo "missing build and test dependencies; $2" >&2
    exit 1
  fi
  echo "dependencies: ${optional[*]} missing, not installed ($1): the tests that need them are skipped; $2"
}

# apt_install LOG PACKAGE...: installs, with sudo where set, output to LOG.
apt_install() {
  local log=$1
  shift
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@" >>"$log" 2>&1
}

# "1m05s" or "42s" since the value of SECONDS given.
elapsed_since() {
  local s=$((SECONDS - $1))
  if [ "$s" -ge 60 ]; then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  install_missing_dependencies "${1:-${TMPDIR:-/tmp}/velmar-dependencies.log}"
fi
