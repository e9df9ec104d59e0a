#!/bin/sh
# A pinned package whose `engines` no Node.js meets (newer/, linked from the
# lock file and copied beside it, so npm needs no registry):
# tests/npm_packages.sh must skip the test with status 77 and name the
# package and the range it needs.
#   check.sh WORK_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$1
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "skipped: node or npm not found"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work" && cp -R "$here/newer" "$work/" || exit 1
status=0
said=$(sh "$here/../npm_packages.sh" "$here" "$work") || status=$?
expected="skipped: needs-a-newer-node@1.0.0 needs Node.js >=999; this is $(node --version)"
if [ "$status" -eq 77 ] && [ "$(printf '%s\n' "$said" | head -n 1)" = "$expected" ]; then
  exit 0
fi
echo "expected status 77 and the line: $expected"
echo "got status $status and:"
printf '%s\n' "$said"
exit 1
