#!/bin/sh
# Installs the npm packages a test needs, or says why the test is skipped.
#
#   npm_packages.sh PACKAGE_DIR WORK_DIR
#
# Installs the packages of PACKAGE_DIR/package.json and package-lock.json
# into WORK_DIR/node_modules with `npm ci`, once for each lock file and
# Node.js version (the stamp is kept only after an install has succeeded, so
# a failed one is tried again next time). npm checks every package's
# `engines` against the running node and npm (--engine-strict).
#
# Exit status: 0 when the packages are there; 77 (a skipped test) when node
# or npm is missing, a pinned package needs a newer node or npm than this
# one, or npm could not fetch the packages, whatever the cause (no network,
# a name that does not resolve, a certificate that is not trusted, an error
# answer from the registry), with one line "skipped: REASON"; 1 for any
# other failure (a lock file out of step with package.json, a full disk,
# ...), with npm's error lines. A caller runs it as
#   sh npm_packages.sh "$packages" "$work" || exit $?
set -u
packages=$1
work=$2

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "skipped: node or npm not found"
  exit 77
fi
# The stamp: the lock file and the version of node that the packages were
# checked against.
stamp() {
  cat "$packages/package-lock.json" && node --version
}
if [ -d "$work/node_modules" ] && stamp | cmp -s - "$work/installed.stamp"; then
  exit 0
fi

mkdir -p "$work" || exit 1
rm -f "$work/installed.stamp"
cp "$packages/package.json" "$packages/package-lock.json" "$work/" || exit 1
log=$work/npm-ci.log
# What npm's cache holds is taken from there (the lock file pins every
# version), so a machine that fetched the packages once needs no registry.
# A registry that does not answer (packets dropped) ends in a timeout well
# within the test's own; npm tries each request twice.
if (cd "$work" && npm ci --engine-strict --prefer-offline --no-audit --no-fund --ignore-scripts --fetch-retries=1 \
    --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=10000 --fetch-timeout=20000) >"$log" 2>&1; then
  stamp >"$work/installed.stamp" || exit 1
  exit 0
fi

# npm names the cause on a line "npm error code CODE" ("npm ERR! code" in
# older versions). A fetch fails with the code of the network error, of the
# certificate check, or E and the registry's HTTP status; a request that
# failed otherwise says "request to URL failed". ETARGET: the registry has no
# such version. A download that does not match the lock file's hash
# (EINTEGRITY) is not taken for a fetch failure: someone should look.
code=$(sed -nE 's/^npm (ERR!|error) code ([^ ]+).*/\2/p' "$log" | head -n 1)
# EBADENGINE: a package's `engines` excludes this node or npm; npm names the
# package ("... node/npm: NAME@VERSION") and what it requires.
if [ "$code" = EBADENGINE ]; then
  package=$(sed -nE 's/^npm (ERR!|error) [a-z]+ Not compatible with your version of node\/npm: (.*)$/\2/p' "$log" | head -n 1)
  required=$(sed -nE 's/^npm (ERR!|error) [a-z]+ Required: (.*)$/\2/p' "$log" | head -n 1)
  range=$(printf '%s\n' "$required" | sed -nE 's/.*"node": *"([^"]*)".*/\1/p')
  if [ -n "$range" ]; then
    echo "skipped: ${package:-a pinned package} needs Node.js $range; this is $(node --version)"
  else
    echo "skipped: ${package:-a pinned package} requires ${required:-another npm}; this is npm $(npm --version)"
  fi
  echo "(npm's log: $log)"
  exit 77
fi
case $code in
  E[0-9][0-9][0-9] | ETARGET | ECONNREFUSED | ECONNRESET | ECONNABORTED | ENOTFOUND | EAI_AGAIN | EAI_FAIL | \
    ETIMEDOUT | ESOCKETTIMEDOUT | ENETUNREACH | ENETDOWN | EHOSTUNREACH | EHOSTDOWN | EPIPE | EPROTO | \
    FETCH_ERROR | *CERT* | UNABLE_TO_* | ERR_TLS_* | ERR_SSL_*)
    fetch=yes ;;
  *)
    if grep -Eq "request to [^ ]+ failed|fetch failed" "$log"; then fetch=yes; else fetch=no; fi ;;
esac
# The line of npm's that says what went wrong, for the reason.
detail=$(grep -Ev "^npm (ERR!|error) (code|errno|syscall|A complete log|Log files|  )|^npm (ERR!|error) *$" "$log" |
  sed -nE 's/^npm (ERR!|error) //p' | head -n 1)
if [ "$fetch" = yes ]; then
  echo "skipped: npm could not fetch the packages (${code:-no code}: $detail)"
  echo "(npm's log: $log)"
  exit 77
fi
echo "npm ci failed (${code:-no code}):"
grep -E "^npm (ERR!|error)" "$log" | grep -v "^npm [^ ]*  *at " | head -n 8
echo "(npm's log: $log)"
exit 1
