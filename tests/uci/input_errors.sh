#!/bin/sh
# A read that fails (standard input a directory) is not the end of input:
# velmar-uci writes one line on standard error and exits with status 1. So
# does a write that fails, and both lines name velmar-uci.
program=$1
tmp=${TMPDIR:-/tmp}/velmar-uci-input-errors.$$
trap 'rm -f "$tmp".*' EXIT

# Nothing is printed before the failed read.
sh "$(dirname "$0")/../input_errors.sh" "$program" /dev/null || exit 1
# A full disk for standard output.
if [ -w /dev/full ]; then
  printf 'uci\nquit\n' | "$program" > /dev/full 2> "$tmp.err"
  status=$?
  if [ $status -ne 1 ]; then echo "write error: exit status $status, not 1"; exit 1; fi
  if [ "$(wc -l < "$tmp.err")" -ne 1 ] || ! grep -q '^velmar-uci: cannot write to standard output: ' "$tmp.err"; then
    echo "write error: not one line on standard error naming velmar-uci:"; cat "$tmp.err"; exit 1
  fi
fi
# The end of input is no error.
"$program" < /dev/null > "$tmp.out" 2> "$tmp.err"
status=$?
if [ $status -ne 0 ] || [ -s "$tmp.err" ]; then echo "end of input: status $status"; cat "$tmp.err"; exit 1; fi
exit 0
