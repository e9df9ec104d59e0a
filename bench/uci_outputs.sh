#!/usr/bin/env bash
# velmar-uci's answers to a fixed set of sessions, compared with the ones
# recorded in bench/uci_outputs.expected: a change meant to make velmar-uci
# faster must leave every bestmove and info line as it was (and with them
# every draw the search scores: a repetition or the fifty-move rule found
# anywhere in the tree changes values, lines and node counts). The parts of
# a line that depend on the clock are left out: nps and time, and the
# progress lines (currmove) sent once a second.
#
#   bench/uci_outputs.sh BUILD_DIR            compare with the recording
#   bench/uci_outputs.sh --record BUILD_DIR   record afresh
set -euo pipefail

record=0
if [ "${1:-}" = "--record" ]; then
  record=1
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--record] BUILD_DIR" >&2
  exit 2
fi
uci=$1/uci/velmar-uci
[ -x "$uci" ] || { echo "$0: $uci not found; build the project first" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/uci_outputs.expected

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One session per line: commands separated by " ; ". After each go the
# next command waits for its bestmove.
sessions() {
  cat <<'SESSIONS'
position startpos ; go nodes 5000000
position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 ; go nodes 1000000
position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1 ; go nodes 1000000
position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 ; go nodes 1000000
position fen r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R b KQkq - 3 8 ; go depth 6
position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 ; go nodes 500000
position startpos moves e2e4 e7e5 g1f3 b8c6 f3g1 c6b8 g1f3 b8c6 f3g1 ; go depth 6
position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3 ; go nodes 500000
position fen 4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1 ; go nodes 300000
position fen 8/8/4k3/8/8/3K4/R7/8 w - - 90 120 ; go nodes 500000
position fen 8/8/4k3/8/8/3K4/R7/8 w - - 30 120 ; go nodes 500000
position fen 8/8/8/4k3/8/8/8/KBN5 w - - 0 1 ; go nodes 500000
position fen 8/8/8/8/8/2k5/8/KBN5 b - - 70 1 ; go depth 8
position fen 8/8/8/3k4/8/8/3PK3/8 w - - 0 1 ; go nodes 500000
position fen 8/8/8/3k4/8/8/3NK3/8 w - - 0 1 ; go depth 7
position fen 8/1P4k1/8/8/8/8/5p2/K7 w - - 0 1 ; go nodes 500000
position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1 ; go depth 3
position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 99 80 ; go depth 5
position fen 2r3k1/5ppp/8/8/8/8/q4PPP/1R4K1 w - - 96 70 ; go nodes 300000
position fen 6k1/6p1/8/6Q1/8/8/1q6/6K1 w - - 0 1 ; go nodes 500000
position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9 ; go nodes 1000000
position fen 2kr3r/ppp2ppp/2n5/2b1p3/4P1b1/2NP1N2/PPP2PPP/R1B1KB1R w KQ - 2 9 ; go nodes 1000000
position fen 8/5pk1/6p1/3R4/8/6P1/r4PK1/8 b - - 40 60 ; go nodes 1000000
position startpos ; go depth 5 ; position startpos moves e2e4 ; go depth 5 ; ucinewgame ; position startpos moves d2d4 d7d5 ; go nodes 200000
setoption name FNODEL value 20000 ; position startpos moves e2e4 c7c5 ; go
setoption name UCI_LimitStrength value true ; setoption name UCI_Elo value 1200 ; position startpos moves d2d4 ; go depth 4
SESSIONS
}

# Runs one session; its answers, without the clock's parts, on stdout.
run_session() {
  local out=$work/out
  : >"$out"
  {
    printf 'uci\n'
    local goes=0 command
    local IFS=';'
    for command in $1; do
      command=${command# }
      command=${command% }
      printf '%s\n' "$command"
      case $command in
        go*)
          goes=$((goes + 1))
          while [ "$(grep -c '^bestmove' "$out")" -lt "$goes" ]; do sleep 0.02; done
          ;;
      esac
    done
    printf 'quit\n'
  } | "$uci" >"$out"
  grep -v -e '^option ' -e '^id ' -e '^uciok' -e ' currmove ' "$out" |
    sed -e 's/ nps [0-9]* time [0-9]*//'
}

while IFS= read -r session; do
  echo "> $session"
  run_session "$session"
done < <(sessions) >"$work/all"

if [ "$record" = 1 ]; then
  cp "$work/all" "$expected"
  echo "recorded $(grep -c '^>' "$expected") sessions in $expected"
  exit 0
fi
if diff -u "$expected" "$work/all"; then
  echo "velmar-uci: all $(grep -c '^>' "$expected") sessions answer as recorded"
else
  echo "velmar-uci: answers differ from the recording" >&2
  exit 1
fi
