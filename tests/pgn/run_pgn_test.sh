#!/bin/sh
# Runs velmar on NAME.in with and without --pgn: standard output must be the
# same, and the record (started from NAME.seed when there is one) must equal
# NAME.pgn once its Date tags are masked.
set -u
program=$1
dir=$2
name=$3
work=${TMPDIR:-/tmp}/velmar-pgn-$name.$$
trap 'rm -f "$work".*' EXIT

"$program" < "$dir/$name.in" > "$work.plain" || { echo "velmar failed without --pgn"; exit 1; }
rm -f "$work.pgn"
if [ -f "$dir/$name.seed" ]; then cp "$dir/$name.seed" "$work.pgn"; fi
"$program" --pgn "$work.pgn" < "$dir/$name.in" > "$work.out" || { echo "velmar --pgn failed"; exit 1; }
if ! cmp "$work.plain" "$work.out"; then
  echo "standard output differs with --pgn"
  diff "$work.plain" "$work.out" | head -20
  exit 1
fi
sed 's/^\[Date "[0-9][0-9][0-9][0-9]\.[0-9][0-9]\.[0-9][0-9]"\]$/[Date "????.??.??"]/' "$work.pgn" > "$work.masked"
if ! cmp "$work.masked" "$dir/$name.pgn"; then
  echo "record differs from $name.pgn:"
  diff "$work.masked" "$dir/$name.pgn"
  exit 1
fi
exit 0
