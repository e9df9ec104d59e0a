#!/bin/sh
# The cut-write replay read by Scid, a chess database (Debian's scid, its Tcl
# interpreter tkscid); skipped (77) without scid.
#   scid_cut_writes.sh VELMAR_RECORD_LOG SESSION EARLIER WORK_DIR
set -eu
tool=$1
session=$2
earlier=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
tkscid=/usr/games/tkscid
if [ ! -x "$tkscid" ]; then echo "skipped: scid not installed (Debian package: scid)"; exit 77; fi
mkdir -p "$work"
rm -f "$work/games.pgn"
"$tool" "$earlier" "$work/games.pgn" "$work/calls.log" <"$session" >/dev/null 2>&1
exec "$tkscid" "$here/check_cut_writes.tcl" "$work/calls.log" "$earlier" "$work/games.pgn" "$work"
