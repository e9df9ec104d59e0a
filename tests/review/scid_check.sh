#!/bin/sh
# velmar-review's output read by Scid, a chess database (Debian's scid,
# its Tcl interpreter tkscid): both good games of the three are read
# without a warning, with every move, an [%eval] after every move but the
# mate, the marks known by hand (3...Nf6 ??; 1. Kf1 ?? and 2. Rd2 ??), and
# a variation for each mark. Skipped (77) without scid.
#   scid_check.sh VELMAR_REVIEW WORK_DIR
set -eu
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
tkscid=/usr/games/tkscid
if [ ! -x "$tkscid" ]; then echo "skipped: scid not installed (Debian package: scid)"; exit 77; fi
mkdir -p "$work"
"$program" "$here/three_games.pgn" >"$work/annotated.pgn" 2>/dev/null
rm -f "$work"/scid-check.*
"$tkscid" "$here/scid_check.tcl" "$work/annotated.pgn" "$work/scid-check" >"$work/scid.out" 2>&1
cat "$work/scid.out"
status=0
expect() {
  grep -Eq "$1" "$work/scid.out" || { echo "FAIL: expected a line matching: $1"; status=1; }
}
expect '^games 2$'
expect '^warnings $'
expect '^game 1 plies 7 evals 6 marks (.* )?6:\?\?( .*)? variations [0-9]+$'
expect '^game 2 plies 6 evals 6 marks 1:\?\? 3:\?\? variations 2$'
# Every mark of the first game has its variation.
marks=$(sed -n 's/^game 1 plies 7 evals 6 marks \(.*\) variations \([0-9]*\)$/\1/p' "$work/scid.out" | wc -w)
variations=$(sed -n 's/^game 1 .* variations \([0-9]*\)$/\1/p' "$work/scid.out")
[ "$marks" = "$variations" ] || { echo "FAIL: game 1 has $marks marks and $variations variations"; status=1; }
exit "$status"
