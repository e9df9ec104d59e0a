#!/bin/sh
# A package whose `engines` no Node.js meets, linked from a lock file (so npm
# needs no registry): tests/npm_packages.sh must skip the test with status 77
# and name the package and the range it needs. The fixture is written here,
# into the work folder, so that no lock file of the project pins a package
# that cannot run.
#   check.sh WORK_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$1
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "skipped: node or npm not found"
  exit 77
fi
fixture=$work/fixture
rm -rf "$work"
mkdir -p "$fixture/newer" "$work/install/newer" || exit 1
cat >"$fixture/newer/package.json" <<'JSON'
{
  "name": "needs-a-newer-node",
  "version": "1.0.0",
  "private": true,
  "engines": { "node": ">=999" }
}
JSON
cat >"$fixture/package.json" <<'JSON'
{
  "name": "velmar-npm-engines-fixture",
  "private": true,
  "dependencies": { "needs-a-newer-node": "file:newer" }
}
JSON
cat >"$fixture/package-lock.json" <<'JSON'
{
  "name": "velmar-npm-engines-fixture",
  "lockfileVersion": 3,
  "requires": true,
  "packages": {
    "": {
      "name": "velmar-npm-engines-fixture",
      "dependencies": { "needs-a-newer-node": "file:newer" }
    },
    "newer": {
      "name": "needs-a-newer-node",
      "version": "1.0.0",
      "engines": { "node": ">=999" }
    },
    "node_modules/needs-a-newer-node": { "resolved": "newer", "link": true }
  }
}
JSON
# npm 9 reads the linked package beside the lock file it installs from.
cp "$fixture/newer/package.json" "$work/install/newer/" || exit 1
status=0
said=$(sh "$here/../npm_packages.sh" "$fixture" "$work/install") || status=$?
expected="skipped: needs-a-newer-node@1.0.0 needs Node.js >=999; this is $(node --version)"
if [ "$status" -eq 77 ] && [ "$(printf '%s\n' "$said" | head -n 1)" = "$expected" ]; then
  exit 0
fi
echo "expected status 77 and the line: $expected"
echo "got status $status and:"
printf '%s\n' "$said"
exit 1
