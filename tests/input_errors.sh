#!/bin/sh
# A read that fails (standard input a directory) is not the end of input:
# the program prints what it printed up to the read, one line on standard
# error that names it, and exits with status 1.
#   input_errors.sh PROGRAM EXPECTED-STDOUT-FILE
program=$1
expected=$2
name=$(basename "$program")
tmp=${TMPDIR:-/tmp}/velmar-input-errors.$$
trap 'rm -f "$tmp".*' EXIT

"$program" < / > "$tmp.out" 2> "$tmp.err"
status=$?
if [ $status -ne 1 ]; then echo "read error: exit status $status, not 1"; exit 1; fi
lines=$(wc -l < "$tmp.err")
if [ "$lines" -ne 1 ] || ! grep -q "^$name: cannot read standard input: " "$tmp.err"; then
  echo "read error: not one line on standard error:"; cat "$tmp.err"; exit 1
fi
if ! cmp -s "$tmp.out" "$expected"; then
  echo "read error: standard output differs:"; od -c "$tmp.out"; exit 1
fi
exit 0
