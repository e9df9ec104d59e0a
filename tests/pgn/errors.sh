#!/bin/sh
# A record file that cannot be opened stops the program at start-up with
# status 2 and one line on standard error; one that cannot be written stops
# it with status 1 when the first move is recorded, after all that was printed.
set -u
program=$1
work=${TMPDIR:-/tmp}/velmar-pgn-errors.$$
trap 'rm -f "$work".*' EXIT
fail() { echo "$*"; exit 1; }

printf 'P-K4\nPR\nEN\n' > "$work.in"
"$program" < "$work.in" > "$work.plain"

for bad in /nonexistent-dir/game.pgn "$(dirname "$work")"; do
  "$program" --pgn "$bad" < "$work.in" > "$work.out" 2> "$work.err"
  status=$?
  [ $status -eq 2 ] || fail "--pgn $bad: status $status, expected 2"
  [ ! -s "$work.out" ] || fail "--pgn $bad: something was printed on standard output"
  [ "$(wc -l < "$work.err")" -eq 1 ] || fail "--pgn $bad: expected one line on standard error"
done

# The option needs its file name.
"$program" --pgn < "$work.in" > "$work.out" 2> "$work.err"
[ $? -eq 2 ] || fail "--pgn without a file: expected status 2"
[ "$(wc -l < "$work.err")" -eq 1 ] || fail "--pgn without a file: expected one line on standard error"

if [ -w /dev/full ]; then
  "$program" --pgn /dev/full < "$work.in" > "$work.out" 2> "$work.err"
  status=$?
  [ $status -eq 1 ] || fail "--pgn /dev/full: status $status, expected 1"
  [ "$(wc -l < "$work.err")" -eq 1 ] || fail "--pgn /dev/full: expected one line on standard error"
  grep -q "Your move - P-K4" "$work.out" || fail "--pgn /dev/full: the move was not announced first"
  size=$(wc -c < "$work.out")
  head -c "$size" "$work.plain" | cmp -s - "$work.out" || fail "--pgn /dev/full: output is not the start of the usual output"
fi
exit 0
