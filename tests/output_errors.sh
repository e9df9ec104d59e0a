#!/bin/sh
# Output failures: a full disk must end the program with a non-zero status
# and a message; a reader that goes away must end it quietly.
program=$1
tmp=${TMPDIR:-/tmp}/velmar-output-errors.$$
trap 'rm -f "$tmp".*' EXIT

# Enough boards to overflow any output buffer.
i=0
: > "$tmp.in"
while [ $i -lt 2000 ]; do echo "PR;PR;PR" >> "$tmp.in"; i=$((i + 1)); done
echo "EN" >> "$tmp.in"

if [ -w /dev/full ]; then
  "$program" < "$tmp.in" > /dev/full 2> "$tmp.err"
  status=$?
  if [ $status -eq 0 ]; then echo "write to /dev/full reported success"; exit 1; fi
  if [ ! -s "$tmp.err" ]; then echo "write failure gave no message"; exit 1; fi
fi

# A closed pipe: the program must stop (not run on) and say nothing.
"$program" < "$tmp.in" 2> "$tmp.err2" | head -c 10 > /dev/null
if [ -s "$tmp.err2" ]; then echo "closed pipe produced a message:"; cat "$tmp.err2"; exit 1; fi
exit 0
