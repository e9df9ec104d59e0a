#!/bin/sh
# A read that fails (standard input a directory) is not the end of input:
# the program prints what it printed up to the read, one line on standard
# error, and exits with status 1.
program=$1
tmp=${TMPDIR:-/tmp}/velmar-input-errors.$$
trap 'rm -f "$tmp".*' EXIT

"$program" < / > "$tmp.out" 2> "$tmp.err"
status=$?
if [ $status -ne 1 ]; then echo "read error: exit status $status, not 1"; exit 1; fi
lines=$(wc -l < "$tmp.err")
if [ "$lines" -ne 1 ] || ! grep -q '^velmar: cannot read standard input: ' "$tmp.err"; then
  echo "read error: not one line on standard error:"; cat "$tmp.err"; exit 1
fi
# The greeting and the prompt of the new game, then nothing: the first read failed.
printf '      \nHi.  This is Velmar 0.5\n      \n Enter move or type go.       \n' > "$tmp.expected"
if ! cmp -s "$tmp.out" "$tmp.expected"; then
  echo "read error: standard output differs:"; od -c "$tmp.out"; exit 1
fi
exit 0
