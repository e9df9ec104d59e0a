#!/usr/bin/env bash
# Checks that every dependency between the subsystem folders points down the
# layers: core at the bottom; movegen and eval on core; search on those; the
# game record (record) on core alone; the game review (review) on the engine
# and the record; the console's game control (game) on
# all of those; its command interpreter (ui) on the game control; the console
# program's start-up, main loop and the shared command line (app) above both
# halves; the UCI front-end on the engine, the record and the command line;
# velmar-review (review_tool) on the review and the command line; and the web
# page's entry points (web) on everything but the two other programs.
# Each folder's #include lines may name only the folders listed for it.
# Within a folder, a room may be held to part of it: the record's reader
# (record/reader) reads games from text with the record's rules and
# notation alone, never the game being recorded or its file; and of the web
# page's C++ only its entry points (web/exports.cpp) include emscripten, so
# that the rest builds and is tested natively.
#
#   tools/check_layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A allowed=(
  [core]="core"
  [movegen]="core movegen"
  [eval]="core eval"
  [search]="core movegen eval search"
  [record]="core record"
  [review]="core movegen eval search record review"
  [game]="core movegen eval search record game"
  [ui]="core movegen eval search record game ui"
  [app]="core movegen eval search record game ui app"
  [uci]="core movegen eval search record app uci"
  [review_tool]="core movegen eval search record review app review_tool"
  [web]="core movegen eval search record review game ui app web"
)
folders="core movegen eval search record review game ui app uci review_tool web"

status=0
for folder in $folders; do
  [ -d "$folder" ] || continue
  # Every project include of the folder's sources: file:line:#include "dir/...
  while IFS= read -r line; do
    target=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$line")
    case " $folders " in *" $target "*) ;; *) continue ;; esac
    case " ${allowed[$folder]} " in
      *" $target "*) ;;
      *)
        echo "layering: $folder/ reaches up to $target/: $line"
        status=1
        ;;
    esac
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
done

# The rooms held to part of their folder: the folders and files each may include.
declare -A room_allowed=(
  [record/reader]="core record/rules record/notation record/reader"
)
for room in "${!room_allowed[@]}"; do
  for file in "$room".h "$room".cpp; do
    [ -f "$file" ] || continue
    while IFS= read -r line; do
      target=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([a-z_]+\/[a-z_]+)\..*/\1/' <<<"$line")
      case " ${room_allowed[$room]} " in
        *" $target "* | *" ${target%%/*} "*) ;;
        *)
          echo "layering: $room may not include $target: $line"
          status=1
          ;;
      esac
    done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$file" || true)
  done
done
while IFS= read -r line; do
  case $line in web/exports.cpp:*) continue ;; esac
  echo "layering: only web/exports.cpp includes emscripten: $line"
  status=1
done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<emscripten' web/*.h web/*.cpp 2>/dev/null || true)

if [ "$status" -eq 0 ]; then echo "layering: every include points down the layers"; fi
exit "$status"
