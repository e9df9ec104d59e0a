#!/usr/bin/env bash
# The Debian package as a user meets it, on fresh Debian bookworm systems:
#
#   1. a bookworm chroot made by debootstrap, the base of the two others;
#   2. a build chroot: build-essential, debhelper and `apt-get build-dep`
#      of the source's debian/control, then `dpkg-buildpackage -us -uc -b`
#      as an ordinary user with no network at all (its tests run in it),
#      and lintian on the .deb;
#   3. a user's chroot that never saw the build: xboard installed as a user
#      installs it, then `apt install ./velmar_0.5-1_amd64.deb`; velmar,
#      velmar-uci and velmar-review from PATH, `man 6 velmar`, xboard (under Xvfb) listing
#      velmar-uci from the installed plugin file and playing a game with it
#      from that list, and `apt remove`, `apt purge` leaving the system as
#      it was.
#
#   tools/debian_package_check.sh [WORK_DIR]
#
# Run as root (debootstrap, chroot), with debootstrap installed and the
# Debian mirror reachable (VELMAR_DEBIAN_MIRROR, default deb.debian.org).
# WORK_DIR (default /tmp/velmar-debian-check) is emptied first and must lie
# outside the repository; the chroots stay there afterwards for a look. The
# package is built from the files of this worktree that git knows (tracked,
# or new and not ignored). Takes some minutes; prints each step and exits 1
# at the first check that fails.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/velmar-debian-check}
mirror=${VELMAR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
version=0.5-1
deb=velmar_${version}_amd64.deb
start=$SECONDS

step() { printf '\n== %s [%ds]\n' "$*" $((SECONDS - start)); }
ok() { printf 'ok: %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*"; exit 1; }
# Indented output of a command, at most N lines (the rest counted).
show() {
  local n=$1
  shift
  "$@" >"$work/show.out" 2>&1 || { sed 's/^/    /' "$work/show.out" | tail -n 40; fail "$*"; }
  head -n "$n" "$work/show.out" | sed 's/^/    /'
  local total
  total=$(wc -l <"$work/show.out")
  [ "$total" -le "$n" ] || printf '    ... (%d more lines)\n' $((total - n))
}

[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap and chroot need it)"
command -v debootstrap >/dev/null || fail "debootstrap not found (apt-get install debootstrap)"
case $(realpath -m "$work")/ in
  "$source_dir"/*) fail "WORK_DIR lies inside the repository: choose one outside" ;;
esac

# Every mount this script makes is under WORK_DIR; they are undone on exit,
# and nothing is deleted while one is there.
unmount_all() {
  local m
  for m in $(findmnt -rn -o TARGET | grep "^$(realpath -m "$work")/" | sort -r); do
    umount -l "$m" || true
  done
}
trap unmount_all EXIT
unmount_all
if findmnt -rn -o TARGET | grep -q "^$(realpath -m "$work")/"; then fail "mounts remain under $work"; fi
rm -rf --one-file-system "$work"
mkdir -p "$work"

# run_in ROOT COMMAND...: runs COMMAND in the chroot ROOT, with /proc and /dev.
mount_system() {
  local root=$1
  mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
  mountpoint -q "$root/dev" || mount --bind /dev "$root/dev"
  mountpoint -q "$root/dev/pts" || mount --bind /dev/pts "$root/dev/pts"
}
run_in() {
  local root=$1
  shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
# apt_get ROOT ARGS...: apt-get in the chroot, its output in a log; prints
# how many packages it installed.
apt_get() {
  local root=$1
  shift
  run_in "$root" apt-get "$@" >"$work/apt-get.log" 2>&1 || { tail -n 20 "$work/apt-get.log"; fail "apt-get $*"; }
  grep -E '^[0-9]+ upgraded, ' "$work/apt-get.log" | sed 's/^/    /'
}
# as ROOT USER COMMAND: a login shell of USER runs COMMAND (its own PATH,
# which has /usr/games, and HOME).
as() {
  local root=$1 user=$2
  shift 2
  chroot "$root" env -i TERM=dumb LANG=C.UTF-8 su - "$user" -c "$*"
}

step "1. a fresh Debian bookworm (debootstrap --variant=minbase, $mirror)"
base=$work/base
debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; fail "debootstrap"; }
echo "deb $mirror bookworm main" >"$base/etc/apt/sources.list"
mount_system "$base"
run_in "$base" apt-get update -q >"$work/apt-get.log" 2>&1 || { tail "$work/apt-get.log"; fail "apt-get update"; }
unmount_all
show 1 run_in "$base" sh -c '. /etc/os-release; echo "$PRETTY_NAME, $(dpkg-query -W -f "\${db:Status-Abbrev}\n" | grep -c "^ii") packages"'
# Both chroots start from this copy: the user's never sees the build's tools.
cp -a "$base" "$work/build"
cp -a "$base" "$work/user"

step "2. the build chroot: build-essential, debhelper, then apt-get build-dep of debian/control"
build=$work/build
mount_system "$build"
apt_get "$build" install -y -q --no-install-recommends build-essential debhelper lintian
run_in "$build" useradd -m -s /bin/bash builder
src=$build/home/builder/velmar-0.5
mkdir -p "$src"
(cd "$source_dir" && git ls-files -co --exclude-standard -z | tar --null -cf - -T -) | tar -xf - -C "$src"
chroot "$build" chown -R builder:builder /home/builder/velmar-0.5
printf 'source: %s at %s\n' "$source_dir" "$(git -C "$source_dir" describe --always --dirty)"
echo "apt-get build-dep ./ installs:"
run_in "$build" sh -c 'cd /home/builder/velmar-0.5 && apt-get build-dep -y -q ./' >"$work/build-dep.log" 2>&1 ||
  { tail -n 20 "$work/build-dep.log"; fail "apt-get build-dep"; }
sed -n '/^The following NEW packages will be installed:/,/^[0-9]* upgraded/p' "$work/build-dep.log" | sed 's/^/    /'

step "3. dpkg-buildpackage -us -uc -b, as the user builder, in a network namespace without network"
log=$work/dpkg-buildpackage.log
if ! unshare --net chroot "$build" env -i TERM=dumb LANG=C.UTF-8 su - builder -c \
    'echo "network interfaces: $(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d " " | tr "\n" " ")"; cd velmar-0.5 && dpkg-buildpackage -us -uc -b -j4' >"$log" 2>&1; then
  tail -n 40 "$log"
  fail "dpkg-buildpackage (log: $log)"
fi
grep -E '^network interfaces: |^dpkg-buildpackage: info: (source package|source version|host architecture)' "$log" | sed 's/^/    /'
echo "  its tests (dh_auto_test, ctest):"
grep -E 'tests passed|tests failed out of|Total Test time' "$log" | sed 's/^/    /'
echo "  skipped there, each with its reason:"
grep -E '^ *[0-9]+: skipped: ' "$log" | sed -E 's/^ *[0-9]+: /    /' | sort | uniq -c | sed 's/^ */    /'
grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" | sed -E 's/^[[:space:]]*/      /'
[ -f "$build/home/builder/$deb" ] || fail "no $deb was built"
ok "$deb built ($(stat -c %s "$build/home/builder/$deb") bytes); log: $log"
echo "  its contents:"
show 40 dpkg-deb -c "$build/home/builder/$deb"
show 20 sh -c "dpkg-deb -f '$build/home/builder/$deb' Package Version Architecture Depends Recommends Suggests"

step "4. lintian on the .deb (bookworm's lintian, as builder)"
as "$build" builder "lintian --pedantic --display-info $deb; echo \"lintian's status: \$?\"" >"$work/lintian.out" 2>&1 || true
sed 's/^/    /' "$work/lintian.out"
if grep -q '^E: ' "$work/lintian.out"; then fail "lintian reports errors"; fi
ok "no error from lintian"
unmount_all

step "5. the user's system: a fresh bookworm with man-db and xboard, as a user installs them"
user=$work/user
mount_system "$user"
apt_get "$user" install -y -q man-db xboard
# Xvfb, xdotool and the pictures' tools stand in for the display, the hand
# on the keyboard and the eye.
apt_get "$user" install -y -q --no-install-recommends xvfb xauth xdotool x11-apps imagemagick procps
run_in "$user" useradd -m -s /bin/bash player
cp "$build/home/builder/$deb" "$user/tmp/$deb"
chmod 644 "$user/tmp/$deb"

# The player's xboard session under Xvfb: xboard with ARGS, left to run
# until the line PATTERN appears on its output (or at once), then quit with
# Ctrl+Q as a user quits it, so that it saves its settings to ~/.xboardrc.
cat >"$user/tmp/xboard_session.sh" <<'EOF'
#!/bin/sh
# xboard_session.sh SECONDS PATTERN ARGS...
limit=$1 pattern=$2
shift 2
cd "$HOME"
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$HOME/display" >/dev/null 2>&1 &
xvfb=$!
for i in $(seq 50); do [ -s "$HOME/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$HOME/display")
# No sound card here: no sounds.
/usr/games/xboard -soundProgram "" "$@" >"$HOME/xboard.out" 2>&1 &
xboard=$!
i=0
while [ $i -lt "$limit" ]; do
  sleep 1; i=$((i + 1))
  if [ -n "$pattern" ] && grep -q "$pattern" "$HOME/xboard.out"; then break; fi
  if [ -z "$pattern" ] && [ $i -ge 3 ]; then break; fi
  if [ $i -eq 8 ]; then ps -o pid,ppid,args -u "$(id -u)" | grep -E 'polyglot|velmar' | grep -v grep >"$HOME/engines.ps"; fi
done
window=$(xdotool search --onlyvisible --pid $xboard | head -n 1)
# With SHOT set: a picture of the list of Engine > Load New 1st Engine (the
# menu's places in xboard's window at its first size), then Cancel.
if [ -n "${SHOT:-}" ]; then
  xdotool mousemove 272 14 click 1 sleep 1 mousemove 345 68 click 1 sleep 2
  xwd -root -silent | convert xwd:- "$SHOT"
  xdotool key Escape sleep 1
fi
xdotool windowfocus --sync "$window" key ctrl+q
for i in $(seq 30); do kill -0 $xboard 2>/dev/null || break; sleep 0.5; done
# After a match xboard stays at its "Exiting" window; it is ended then.
if kill -0 $xboard 2>/dev/null; then echo "(xboard still at its Exiting window after 15 s: ended)"; kill $xboard; fi
kill $xvfb
cat "$HOME/xboard.out"
EOF
chmod 755 "$user/tmp/xboard_session.sh"
engine_list() {
  sed -n '/^-firstChessProgramNames {/,/^}/p' "$user/home/player/.xboardrc" | sed 's/^/    /'
}
echo "the player starts xboard once, opens Engine > Load New 1st Engine, and quits (Ctrl+Q);"
echo "xboard's engine list in ~/.xboardrc:"
as "$user" player SHOT=/home/player/engines-before.png /tmp/xboard_session.sh 10 "''" >/dev/null
engine_list
cp "$user/home/player/engines-before.png" "$work/xboard-engines-before.png" 2>/dev/null &&
  echo "  (xboard's dialog with the list: $work/xboard-engines-before.png)"
if grep -q velmar "$user/home/player/.xboardrc"; then fail "velmar-uci is listed before the package is installed"; fi
ok "no velmar-uci in xboard's list before the package"

# What is on the system now, to compare after the purge.
snapshot() {
  (cd "$user" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./home -o -path ./root \
    -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./run \) -prune \
    -o -printf '%y %m %p\n' | LC_ALL=C sort)
}
snapshot >"$work/before-install.list"
sleep 1

step "6. apt install ./$deb"
run_in "$user" sh -c "cd /tmp && apt install -y ./$deb" >"$work/apt-install.log" 2>&1 ||
  { tail -n 20 "$work/apt-install.log"; fail "apt install"; }
grep -v '^WARNING: apt does not have a stable CLI' "$work/apt-install.log" |
  sed -n '/^The following NEW packages/,/^[0-9]* upgraded/p;/^Setting up/p' | sed 's/^/    /'
show 2 run_in "$user" dpkg-query -W -f '${Package} ${Version} ${db:Status-Abbrev}\n' velmar polyglot
run_in "$user" dpkg -L velmar | LC_ALL=C sort >"$work/velmar.files"

step "7. velmar, velmar-uci and velmar-review from the player's PATH"
show 5 as "$user" player 'echo "PATH=$PATH"; command -v velmar velmar-uci velmar-review; velmar --version'
echo "  a move at the console (P-K4, then EN; the board's frame in UTF-8):"
show 60 as "$user" player "printf 'P-K4\nEN\n' | velmar --utf8"
echo "  velmar-uci, as a GUI speaks to it:"
# quit stops a search at once: it comes a little later, as from a GUI.
as "$user" player "(printf 'uci\nisready\nposition startpos moves e2e4 e7e5\ngo depth 5\n'; sleep 2; echo quit) | velmar-uci" >"$work/uci.out" 2>&1
grep -v '^option' "$work/uci.out" | sed 's/^/    /'
grep -q '^bestmove [a-h][1-8][a-h][1-8]' "$work/uci.out" || fail "velmar-uci gave no bestmove"
echo "  velmar-review on a short game (the player's own PGN file):"
printf '%s\n' '[White "Anna"]' '[Black "Bert"]' '[Result "1-0"]' '' '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0' \
  >"$user/home/player/short.pgn"
show 30 as "$user" player 'velmar-review --nodes 5000 short.pgn'
as "$user" player 'velmar-review --nodes 5000 short.pgn' | grep -q 'Qxf7# 1-0' || fail "velmar-review wrote no game"
ok "the three programs run by their names"

step "8. man 6 velmar, velmar-uci and velmar-review"
show 18 as "$user" player 'MANWIDTH=80 man -P cat 6 velmar'
show 4 as "$user" player 'MANWIDTH=80 man -P cat 6 velmar-uci'
show 4 as "$user" player 'MANWIDTH=80 man -P cat 6 velmar-review'
as "$user" player 'man -w 6 velmar velmar-uci velmar-review' | sed 's/^/    /'
ok "the three pages found by man"

step "9. xboard lists velmar-uci from the installed plugin file"
show 20 run_in "$user" sh -c 'ls -l --time-style=+%F.%T /usr/share/games/plugins/*/ && echo && cat /usr/share/games/plugins/uci/velmar.eng'
echo "  in the .deb the file bears the build's date; the postinst gave it the installation's:"
dpkg-deb -c "$user/tmp/$deb" | grep 'velmar\.eng$' | sed 's/^/    /'
run_in "$user" ls -l --time-style=+%F.%T /home/player/.xboardrc | sed 's/^/    /'
echo "  (the package's file is newer than the player's settings, as xboard needs to add it)"
echo "the player starts xboard again, opens the same dialog and quits; the engine list in ~/.xboardrc:"
as "$user" player SHOT=/home/player/engines-after.png /tmp/xboard_session.sh 10 "''" >/dev/null
engine_list
cp "$user/home/player/engines-after.png" "$work/xboard-engines-after.png" 2>/dev/null &&
  echo "  (xboard's dialog with the list: $work/xboard-engines-after.png)"
grep -qx '/usr/games/velmar-uci -fUCI' "$user/home/player/.xboardrc" || fail "xboard did not list velmar-uci"
ok "xboard added /usr/games/velmar-uci as a UCI engine (-fUCI), named velmar-uci in its list"

step "10. xboard plays a game with velmar-uci picked from its list by name (-fe velmar-uci)"
# -fe names an engine of the list; the second engine is then the same.
as "$user" player /tmp/xboard_session.sh 240 "'final score'" \
  -fe velmar-uci -mg 1 -tc 0:30 -inc 0 -sgf /home/player/velmar-game.pgn | grep -v '^ALSA\|aplay' | sed 's/^/    /'
echo "  the engines running during the game (xboard starts velmar-uci through polyglot):"
sed 's/^/    /' "$user/home/player/engines.ps"
grep -q 'polyglot .*-ec /usr/games/velmar-uci' "$user/home/player/engines.ps" || fail "velmar-uci was not started through polyglot"
pgn=$user/home/player/velmar-game.pgn
[ -s "$pgn" ] || fail "no game was saved"
sed -n '1,8p' "$pgn" | sed 's/^/    /'
moves=$(tr '\n' ' ' <"$pgn" | grep -oE '(^| )[0-9]+\. [A-Za-z]' | tail -n 1 | tr -dc 0-9)
printf '    ... %s moves; its end:\n' "$moves"
tail -n 3 "$pgn" | sed 's/^/    /'
grep -q '^\[White "Velmar 0.5"\]' "$pgn" && grep -q '^\[Black "Velmar 0.5"\]' "$pgn" || fail "the game is not Velmar's"
grep -qE '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$pgn" || fail "the game has no result"
if grep -qi 'illegal\|false claim\|forfeit' "$pgn"; then fail "xboard saw an illegal move or a false claim"; fi
ok "a whole game, every move checked by xboard (Test Legality on)"

step "11. apt remove velmar; installed again, apt purge velmar; then apt autoremove --purge"
# apt as the user types it; its warning about scripts left out.
apt_user() {
  run_in "$user" apt "$@" >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log"; fail "apt $*"; }
  grep -v '^WARNING: apt does not have a stable CLI\|^$\|^Reading \|^Building dependency\|^(Reading database' "$work/apt.log" |
    sed 's/^/    /'
}
# Every file of the package gone, and of its folders only those that
# another package owns as well.
check_gone() {
  local path left=0
  while read -r path; do
    [ "$path" = /. ] && continue
    if [ -d "$user$path" ]; then
      run_in "$user" dpkg -S "$path" >/dev/null 2>&1 && continue
    fi
    if [ -e "$user$path" ]; then echo "    left behind: $path"; left=1; fi
  done <"$work/velmar.files"
  if compgen -G "$user/var/lib/dpkg/info/velmar.*" >/dev/null; then echo "    left behind: dpkg's record"; left=1; fi
  [ $left -eq 0 ] || fail "$1 left something of the package"
  ok "$1: all $(wc -l <"$work/velmar.files") paths of the package are gone (folders shared with other packages stay theirs), and dpkg's record of it"
}
apt_user remove -y velmar
check_gone "apt remove"
echo "  installed again, then purged at once:"
apt_user install -y "/tmp/$deb"
apt_user purge -y velmar
check_gone "apt purge"
apt_user autoremove --purge -y
snapshot >"$work/after-purge.list"
if ! diff -u "$work/before-install.list" "$work/after-purge.list" >"$work/left.diff"; then
  sed 's/^/    /' "$work/left.diff" | head -n 20
  fail "the system differs from before the install"
fi
ok "the system's files are as before the install: what came with velmar (polyglot and what it recommends) is gone too"
echo "  (the player's own ~/.xboardrc keeps its engine list, as with any engine: it is the user's file)"

printf '\nall steps passed in %ds; the chroots are in %s\n' $((SECONDS - start)) "$work"
