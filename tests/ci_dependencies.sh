#!/usr/bin/env bash
# .ci/dependencies.sh for a user who can install nothing (not root, no
# sudo): lacking only the optional packages (the web page's), the run goes
# on after one line, their tests skipped; lacking a package the build
# needs, it stops with status 1 and one line naming them all.
#   ci_dependencies.sh SOURCE_DIR
set -u
source "$1/.ci/dependencies.sh"
id() { echo 1000; }
sudo() { return 1; }
failures=0

# check MISSING OPTIONAL STATUS OUTPUT: the run's exit status and its line
# (standard output and error together) for those packages missing.
check() {
  local want_missing=$1 want_optional=$2 status=0 said
  list_missing_dependencies() { read -ra missing <<<"$want_missing"; read -ra optional <<<"$want_optional"; }
  said=$( (install_missing_dependencies /dev/null) 2>&1 </dev/null) || status=$?
  if [ "$status" -ne "$3" ] || [ "$said" != "$4" ]; then
    printf "missing '%s', optional '%s': expected status %s and\n  %s\ngot status %s and\n  %s\n" \
      "$1" "$2" "$3" "$4" "$status" "$said"
    failures=$((failures + 1))
  fi
}

check "" "emscripten chromium" 0 \
  "dependencies: emscripten chromium missing, not installed (no right to install): the tests that need them are skipped; as root, run: apt-get install emscripten chromium"
check "libgtest-dev" "chromium" 1 \
  "missing build and test dependencies; as root, run: apt-get install libgtest-dev chromium"
check "" "" 0 "dependencies: all present"
[ "$failures" -eq 0 ]
