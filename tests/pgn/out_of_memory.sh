#!/bin/sh
# Out of memory is a failure like any other: under every limit of its
# address space (ulimit -v) around the least it needs, `velmar --pgn` either
# plays the whole session, or ends with status 1 and the one line
# "velmar: out of memory" after the start of its usual output, the record's
# games whole; or it cannot start at all (the loader finds no room, status
# 127). Never an abort. Every limit is stepped, in 4 KB, from the least at
# which the system can start the program to the least that plays through
# the session, and on to 64 MB in 1 MB. At least one must run out of memory.
#   out_of_memory.sh PROGRAM INPUT
set -u
program=$1
input=$2
work=${TMPDIR:-/tmp}/velmar-pgn-memory.$$
trap 'rm -f "$work".*' EXIT
fail() { echo "$*"; exit 1; }

# run KB: the session under a limit of KB kilobytes; sets $status.
run() {
  rm -f "$work.pgn"
  (ulimit -v "$1" && exec "$program" --pgn "$work.pgn" < "$input" > "$work.out" 2> "$work.err")
  status=$?
}

"$program" --pgn "$work.full.pgn" < "$input" > "$work.full" || fail "velmar --pgn failed without a limit"

# Sanitizers reserve far more address space than any such limit allows.
run 4000000
if [ "$status" -ne 0 ] || ! cmp -s "$work.out" "$work.full"; then
  echo "skipped: this build does not run under a limit of its address space (sanitizers reserve more)"
  exit 77
fi

# The least limit (in steps of 16 KB) under which the session plays through.
low=1000 high=4000000
while [ $((high - low)) -gt 16 ]; do
  mid=$(((low + high) / 2))
  run "$mid"
  if [ "$status" -eq 0 ]; then high=$mid; else low=$mid; fi
done

# The least limit at which the system can start the program (below it the
# loader fails, status 127), in steps of 4 KB.
below=1000 started=$high
while [ $((started - below)) -gt 4 ]; do
  mid=$(((below + started) / 2))
  run "$mid"
  if [ "$status" -eq 127 ]; then below=$mid; else started=$mid; fi
done

# Every limit from 64 KB below that (or 2 MB below the least that plays
# through, when that is lower) to just above the latter, in steps of 4 KB;
# then on to 64 MB in steps of 1 MB.
ran_out=0
kb=$((high - 2048))
[ $((started - 64)) -lt "$kb" ] && kb=$((started - 64))
first=$kb
while [ "$kb" -le 65536 ]; do
  run "$kb"
  case $status in
    0)
      cmp -s "$work.out" "$work.full" || fail "ulimit -v $kb: status 0, but the output differs"
      ;;
    1)
      [ "$(cat "$work.err")" = "velmar: out of memory" ] ||
        fail "ulimit -v $kb: status 1 with standard error: $(head -c 300 "$work.err")"
      size=$(wc -c < "$work.out")
      head -c "$size" "$work.full" | cmp -s - "$work.out" ||
        fail "ulimit -v $kb: the output is not the start of the usual output"
      # A record written so far ends with a game's result.
      if [ -s "$work.pgn" ]; then
        last=$(grep -v '^$' "$work.pgn" | tail -n 1)
        case $last in
          *'*' | *1-0 | *0-1 | *1/2-1/2) ;;
          *) fail "ulimit -v $kb: the record ends in the middle of a game: $last" ;;
        esac
      fi
      ran_out=$((ran_out + 1))
      ;;
    127)
      [ ! -s "$work.out" ] || fail "ulimit -v $kb: status 127 after output"
      ;;
    *)
      fail "ulimit -v $kb: status $status, standard error: $(head -c 300 "$work.err")"
      ;;
  esac
  if [ "$kb" -lt $((high + 64)) ]; then kb=$((kb + 4)); else kb=$((kb + 1024)); fi
done
[ "$ran_out" -gt 0 ] || fail "no limit from $first to $((high + 64)) KB ran out of memory"
echo "least limit that starts: about $started KB; that plays through: about $high KB;" \
  "$ran_out limits from $first KB ran out of memory"
exit 0
