#!/bin/sh
# velmar-uci under address-space limits (ulimit -v), from one where the
# program cannot even be loaded to one where it runs as usual. Between them
# it cannot start a search thread (the thread's stack does not fit), and
# lower still a long line does not fit in memory. At every limit it must end
# as a failure like any other, never by an abort: status 0 with every go
# answered by exactly one bestmove, or status 1 with "velmar-uci: out of
# memory" on standard error after the bestmoves of the gos before.
#
# First a full session under a dozen limits from 6 to 64 MB; then a short
# one stepped in 4 KB through every limit where the outcome changes, from
# the least at which the system can start the program (found by halving)
# to where it runs with its search thread, and on to 64 MB in 1 MB steps.
#
#   sh memory_limits.sh /path/to/velmar-uci
#
# Not for sanitizer builds, which need far more address space than any of
# these limits.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Four gos: one that ends by itself, an infinite one and a pondering one
# (whose answers wait for stop and ponderhit), each with an isready sent
# meanwhile, and one after a line of some 300 KB.
{
  printf 'uci\nisready\nposition startpos\ngo depth 3\nisready\n'
  printf 'go infinite depth 3\nisready\nstop\n'
  printf 'position startpos moves e2e4\ngo ponder wtime 1000 btime 1000\nisready\nponderhit\n'
  printf 'position startpos moves'
  i=0
  while [ "$i" -lt 3000 ]; do
    printf ' g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8'
    i=$((i + 1))
  done
  printf '\ngo depth 2\nquit\n'
} >"$work/input"

failures=0
ran=0
no_thread=0
out_of_memory=0
for limit in 6000 7000 8000 9000 10000 12000 14000 16000 20000 24000 32000 48000 64000; do
  status=0
  (ulimit -v "$limit" && exec "$program") <"$work/input" >"$work/out" 2>"$work/err" || status=$?
  answers=$(grep -c '^bestmove ' "$work/out")
  if grep -q 'error while loading shared libraries' "$work/err"; then
    continue  # the loader itself did not fit: not the program's doing
  fi
  ran=$((ran + 1))
  if grep -q '^info string no thread could be started for the search' "$work/out"; then
    no_thread=$((no_thread + 1))
    told=$(grep -c '^info string no thread could be started' "$work/out")
    if [ "$told" -ne 1 ]; then
      echo "limit $limit KB: the missing thread was told $told times"
      failures=$((failures + 1))
    fi
  fi
  case $status in
    0)
      if [ "$answers" -ne 4 ] || [ -s "$work/err" ]; then
        echo "limit $limit KB: status 0 with $answers bestmoves for 4 gos; standard error: $(cat "$work/err")"
        failures=$((failures + 1))
      fi
      # Without a thread, the commands sent during a search are read after
      # its bestmove, or while its answer waits for stop or ponderhit.
      order=$(grep -E '^(readyok|bestmove)' "$work/out" | cut -d' ' -f1 | tr '\n' ' ')
      if [ "$no_thread" -gt 0 ] && grep -q '^info string no thread' "$work/out" &&
        [ "$order" != "readyok bestmove readyok readyok bestmove readyok bestmove bestmove " ]; then
        echo "limit $limit KB: answers in the order $order"
        failures=$((failures + 1))
      fi
      ;;
    1)
      out_of_memory=$((out_of_memory + 1))
      if [ "$(cat "$work/err")" != "velmar-uci: out of memory" ] || [ "$answers" -gt 4 ]; then
        echo "limit $limit KB: status 1 with $answers bestmoves; standard error: $(cat "$work/err")"
        failures=$((failures + 1))
      fi
      ;;
    *)
      echo "limit $limit KB: status $status; standard error: $(cat "$work/err")"
      failures=$((failures + 1))
      ;;
  esac
done

if [ "$ran" -eq 0 ]; then
  echo "skipped: the program could not be loaded under any of the limits"
  exit 77
fi
echo "$ran limits: $no_thread without a search thread, $out_of_memory out of memory, $failures failed"
# The limits span both cases on any system this runs on; should one of them
# never come up, the test would no longer test it.
if [ "$no_thread" -eq 0 ] || [ "$out_of_memory" -eq 0 ]; then
  echo "no limit met both cases"
  failures=$((failures + 1))
fi

# Then every limit in steps of 4 KB, from the least at which the system can
# start the program (found by halving; below it the loader itself fails,
# status 127) to where it runs with its search thread, and on in steps of
# 1 MB to 64 MB. The session is a short one (the same four gos, the last
# after a line of some 300 KB that costs nothing to carry out), so that the
# some 3,000 runs take seconds.
{
  printf 'uci\nisready\nposition startpos\ngo depth 2\nisready\n'
  printf 'go infinite depth 2\nisready\nstop\n'
  printf 'position startpos moves e2e4\ngo ponder wtime 1000 btime 1000 depth 2\nisready\nponderhit\n'
  printf 'position startpos moves e2e4'
  i=0
  while [ "$i" -lt 3000 ]; do
    printf '%100s' ''
    i=$((i + 1))
  done
  printf ' e7e5\ngo depth 2\nquit\n'
} >"$work/short"

# scan KB: the short session under the limit; sets $outcome to "start"
# (the loader failed), "oom", "threadless" or "ran", or "failed" after
# saying why.
scan() {
  status=0
  (ulimit -v "$1" && exec "$program") <"$work/short" >"$work/out" 2>"$work/err" || status=$?
  answers=$(grep -c '^bestmove ' "$work/out")
  outcome=failed
  case $status in
    127) [ -s "$work/out" ] || outcome=start ;;
    0)
      if [ "$answers" -eq 4 ] && [ ! -s "$work/err" ]; then
        outcome=ran
        grep -q '^info string no thread could be started' "$work/out" && outcome=threadless
      fi
      ;;
    1) [ "$(cat "$work/err")" = "velmar-uci: out of memory" ] && [ "$answers" -le 4 ] && outcome=oom ;;
  esac
  if [ "$outcome" = failed ]; then
    echo "limit $1 KB (short session): status $status with $answers bestmoves; standard error: $(head -c 300 "$work/err")"
    failures=$((failures + 1))
  fi
}

low=1024 high=65536
scan "$high"
if [ "$outcome" = start ]; then
  echo "the loader fails even under 64 MB"
  exit 1
fi
while [ $((high - low)) -gt 4 ]; do
  mid=$(((low + high) / 8 * 4))
  scan "$mid"
  if [ "$outcome" = start ]; then low=$mid; else high=$mid; fi
done
first=$high

# Each change of outcome is reported; the stepping ends once the program
# has run with its thread under every limit of a whole megabyte.
kb=$((first - 64))
previous=
changes=
settled=0
counts_oom=0 counts_threadless=0 steps=0 threadless_at=
while [ "$settled" -lt 1024 ]; do
  if [ "$kb" -gt 65536 ]; then
    echo "the program never ran with its search thread for a whole megabyte of limits below 64 MB"
    failures=$((failures + 1))
    break
  fi
  scan "$kb"
  steps=$((steps + 1))
  case $outcome in
    ran) settled=$((settled + 4)) ;;
    *) settled=0 ;;
  esac
  [ "$outcome" = oom ] && counts_oom=$((counts_oom + 1))
  if [ "$outcome" = threadless ]; then
    counts_threadless=$((counts_threadless + 1))
    threadless_at=$kb
  fi
  if [ "$outcome" != "$previous" ]; then
    changes="$changes $kb:$outcome"
    previous=$outcome
  fi
  kb=$((kb + 4))
done
while [ "$kb" -le 65536 ]; do
  scan "$kb"
  steps=$((steps + 1))
  kb=$((kb + 1024))
done
echo "short session, $steps limits from $((first - 64)) KB (the least that starts: $first KB): $counts_oom out of memory, $counts_threadless without a search thread; outcome from (KB):$changes"
if [ "$counts_oom" -eq 0 ] || [ "$counts_threadless" -eq 0 ]; then
  echo "the stepped limits did not meet both cases"
  failures=$((failures + 1))
fi

# King, bishop and knight against a king: the ending's table (25 MB while it
# is built) does not fit beside the program and its threads under these
# limits, and the program plays on without it. Under the last limit without
# a search thread the search itself tries to build it (no thread for the
# build either, and a go without a clock has the time), before it reads on.
printf 'position fen 8/8/8/4k3/8/8/8/KBN5 w - - 0 1\ngo depth 3\nisready\n' >"$work/table"
for limit in $threadless_at 24000 32000 40000; do
  status=0
  (ulimit -v "$limit" && exec "$program") <"$work/table" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 0 ] || [ "$(grep -c '^bestmove [a-h][1-8][a-h][1-8]' "$work/out")" -ne 1 ]; then
    echo "limit $limit KB, the table's ending: status $status; standard error: $(head -c 300 "$work/err")"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
