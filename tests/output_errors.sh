#!/bin/sh
# Output failures: a full disk or a file-size limit must end the program
# with status 1 and a message (closed_pipe.py tests a reader that goes away).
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

# A file-size limit on the file that standard output goes to: the program
# ignores SIGXFSZ, so the write fails as on a full disk.
if command -v prlimit > /dev/null 2>&1; then
  prlimit --fsize=10000 "$program" < "$tmp.in" > "$tmp.out" 2> "$tmp.err3"
  status=$?
  if [ $status -ne 1 ]; then echo "size limit on standard output: status $status, expected 1"; exit 1; fi
  if [ "$(cat "$tmp.err3")" != "velmar: cannot write to standard output: File too large" ]; then
    echo "size limit on standard output: unexpected message:"; cat "$tmp.err3"; exit 1
  fi
fi
exit 0
