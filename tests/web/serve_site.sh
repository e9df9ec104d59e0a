# Sourced by the browser test and the take-back benchmark:
#   serve_site SOURCE_DIR SITE_DIR WORK_DIR
# serves the built page as a user serves it (tools/web.sh serve on a free
# port) and sets `url` to the address its first line gives and `server` to
# its process, killed on exit. Returns 1, the server's output shown, where
# it did not start.
serve_site() {
  # The log is emptied before the server starts: the address read must be
  # this server's, never the one an earlier run left there.
  : >"$3/serve.log"
  bash "$1/tools/web.sh" serve 0 --out "$2" >"$3/serve.log" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
  url=
  for _ in $(seq 1 100); do
    url=$(sed -n 's/^Velmar.s page: //p' "$3/serve.log")
    [ -n "$url" ] && return 0
    sleep 0.1
  done
  echo "the server did not start:"
  cat "$3/serve.log"
  return 1
}
