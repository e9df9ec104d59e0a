#!/bin/sh
# One writer to a record file. While a velmar --pgn holds a file, another one
# started on it (by the same name, a symbolic link or a hard link) is refused
# at start-up: status 2, one line on standard error naming the holder,
# nothing on standard output, the file untouched. A holder killed with
# SIGKILL holds the file no more.
set -u
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/velmar-pgn-lock.XXXXXX") || exit 1
holder=
cleanup() {
  if [ -n "$holder" ]; then kill -9 "$holder" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
record=$work/games.pgn

# Waits (at most a minute, ample under sanitizers) until the holder's output
# has a line matching $1: it prints what it has to before it reads on.
wait_for_holder() {
  tries=0
  until grep -q "$1" "$work/holder.out" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -le 600 ] || fail "the holder never printed '$1'"
    kill -0 "$holder" 2>/dev/null || fail "the holder ended before printing '$1'"
    sleep 0.1
  done
}

# A holder that reads its input from a pipe the test keeps open on fd 3.
start_holder() {
  rm -f "$work/to-holder"
  mkfifo "$work/to-holder" || exit 1
  "$program" --pgn "$record" < "$work/to-holder" > "$work/holder.out" 2> "$work/holder.err" &
  holder=$!
  exec 3> "$work/to-holder"
  wait_for_holder "Enter move or type go"
}

masked() { sed 's/^\[Date "[0-9][0-9][0-9][0-9]\.[0-9][0-9]\.[0-9][0-9]"\]$/[Date "????.??.??"]/' "$1"; }

tags='[Event "Casual game"]
[Site "?"]
[Date "????.??.??"]
[Round "-"]
[White "Player"]
[Black "Player"]
[Result "*"]'

start_holder
printf 'SW RE OFF\nP-K4\n' >&3
wait_for_holder "Your move"
cp "$record" "$work/before"
ln -s "$record" "$work/symlink.pgn"
ln "$record" "$work/hardlink.pgn"
for name in "$record" "$work/symlink.pgn" "$work/hardlink.pgn"; do
  printf 'SW RE OFF\nP-Q4\nEN\n' | "$program" --pgn "$name" > "$work/out" 2> "$work/err"
  status=$?
  [ $status -eq 2 ] || fail "$name: status $status, expected 2"
  [ ! -s "$work/out" ] || fail "$name: something was printed on standard output"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$name: expected one line on standard error"
  grep -q "^velmar: $name is in use by another process (pid $holder)\$" "$work/err" ||
    fail "$name: unexpected message: $(cat "$work/err")"
  cmp -s "$record" "$work/before" || fail "$name: the held file was changed"
done

printf 'P-K4\nEN\n' >&3
exec 3>&-
wait "$holder"
status=$?
holder=
[ $status -eq 0 ] || fail "the holder ended with status $status"
printf '%s\n\n1. e4 e5 *\n' "$tags" > "$work/expected"
masked "$record" | cmp -s - "$work/expected" || fail "the holder's game is not as played: $(cat "$record")"

# A holder killed outright leaves the file free.
start_holder
kill -9 "$holder"
wait "$holder" 2>/dev/null
holder=
printf 'SW RE OFF\nP-Q4\nEN\n' | "$program" --pgn "$record" > "$work/out" 2> "$work/err"
status=$?
[ $status -eq 0 ] || fail "after the holder was killed: status $status, $(cat "$work/err")"
printf '%s\n\n1. e4 e5 *\n\n%s\n\n1. d4 *\n' "$tags" "$tags" > "$work/expected"
masked "$record" | cmp -s - "$work/expected" || fail "the second game is not as played: $(cat "$record")"
exit 0
