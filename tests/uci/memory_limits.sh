#!/bin/sh
# velmar-uci under address-space limits (ulimit -v), from one where the
# program cannot even be loaded to one where it runs as usual. Between them
# it cannot start a search thread (the thread's stack does not fit), and
# lower still a long line does not fit in memory. At every limit it must end
# as a failure like any other, never by an abort: status 0 with every go
# answered by exactly one bestmove, or status 1 with "velmar-uci: out of
# memory" on standard error after the bestmoves of the gos before.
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
[ "$failures" -eq 0 ]
