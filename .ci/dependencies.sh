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
  # The UCI client and record tests run npm packages.
  need nodejs command -v node
  need npm command -v npm
  # The fuzzing runs need clang with its libFuzzer runtime.
  need clang command -v clang++
  need libclang-rt-dev have_fuzzer_runtime
}

need() {
  local package=$1
  shift
  "$@" >/dev/null 2>&1 || missing+=("$package")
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
# one line naming the packages to install and exits 1. Prints one line.
install_missing_dependencies() {
  local log=$1
  local start=$SECONDS
  list_missing_dependencies
  if [ ${#missing[@]} -eq 0 ]; then
    echo "dependencies: all present"
    return 0
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || { [ -t 0 ] && sudo -v; }; }; then
      sudo=(sudo -n)
    else
      echo "missing build and test dependencies; as root, run: apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "missing build and test dependencies (Debian package names): ${missing[*]}" >&2
    exit 1
  fi
  printf 'dependencies: installing %s ... ' "${missing[*]}"
  if ! { "${sudo[@]}" apt-get update -q &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1; then
    echo "failed after $(elapsed_since "$start"); apt-get's last lines (all of them in $log):"
    tail -n 10 "$log"
    exit 1
  fi
  echo "done ($(elapsed_since "$start"))"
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
