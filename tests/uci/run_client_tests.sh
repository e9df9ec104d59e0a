#!/bin/sh
# Runs the UCI client tests against the given velmar-uci. The npm packages
# are installed once into a folder of the build (again only when the lock
# file changes). Exits 77 (skipped) when node or npm is missing or the
# packages cannot be fetched (no registry reachable), saying why.
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(cd "$(dirname "$program")" && pwd)/uci-client

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "node or npm not found: skipped"
  exit 77
fi

mkdir -p "$work"
# The lock file is kept as a stamp only once an install has succeeded, so a
# failed one is tried again next time.
if ! cmp -s "$here/package-lock.json" "$work/installed-lock.json" || [ ! -d "$work/node_modules" ]; then
  rm -f "$work/installed-lock.json"
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  if ! (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts \
      --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=10000 >"$work/npm-ci.log" 2>&1); then
    # Only a registry that cannot be reached (no network, no name service,
    # a certificate not trusted) skips; any other failure of the install (a
    # broken lock file, say) is a fault of the test set-up.
    if grep -Eq "request to .* failed|code E(CONNREFUSED|NOTFOUND|AI_AGAIN|TIMEDOUT|NETUNREACH|HOSTUNREACH|CONNRESET)" "$work/npm-ci.log"; then
      echo "npm ci could not fetch the packages from the registry: skipped"
      status=77
    else
      echo "npm ci failed:"
      status=1
    fi
    grep -Ei "^npm (err|error)" "$work/npm-ci.log" | grep -v "  at " | head -n 4 || true
    echo "(full log: $work/npm-ci.log)"
    exit $status
  fi
  cp "$here/package-lock.json" "$work/installed-lock.json"
fi
NODE_PATH="$work/node_modules" exec node "$here/client_test.js" "$program"
