#!/usr/bin/env bash
# Runs the browser test web.browser N times in a row and prints each run's
# result, the passes and the longest row of consecutive passes. A browser
# check that waits for the states it needs passes every time, on loaded
# cores too; this shows it (a test that loops would only take longer).
#
#   bench/web_browser_repeat.sh BUILD_DIR N [--cores LIST] [--busy K] [--path DIR]
#
# --cores LIST  the test runs on those cores alone (taskset -c LIST), and a
#               busy loop runs on each of them meanwhile, so that the page,
#               its workers and the browser compete for them
# --busy K      K busy loops instead, spread over those cores
# --path DIR    DIR first on PATH: the node and npm found there run the test
#               (another Node.js version, say)
# A failed run's output is kept in BUILD_DIR/web-repeat/run-I.log.
set -euo pipefail
build=$(cd "$1" && pwd)
count=$2
shift 2
cores=
busy=
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --busy) busy=$2; shift 2 ;;
    --path) PATH=$(cd "$2" && pwd):$PATH; export PATH; shift 2 ;;
    *) echo "usage: web_browser_repeat.sh BUILD_DIR N [--cores LIST] [--busy K] [--path DIR]" >&2; exit 2 ;;
  esac
done

logs=$build/web-repeat
mkdir -p "$logs"
pin=()
loops=()
stop_loops() { [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true; }
# Stopped by a signal, the script stops the run under way (its own process
# group, by job control) and ends there, rather than going on with the next
# run without its busy loops.
set -m
run_pid=
stop_run() { [ -z "$run_pid" ] || kill -- -"$run_pid" 2>/dev/null || true; }
trap stop_loops EXIT
trap 'stop_run; exit 130' INT
trap 'stop_run; exit 143' TERM
if [ -n "$cores" ]; then
  pin=(taskset -c "$cores")
  IFS=, read -ra list <<<"$cores"
  busy=${busy:-${#list[@]}}
  for ((i = 0; i < busy; i++)); do
    taskset -c "${list[i % ${#list[@]}]}" sh -c 'while :; do :; done' &
    loops+=($!)
  done
fi
echo "web.browser $count times: node $(node --version), npm $(npm --version 2>/dev/null || echo none)," \
  "${cores:+cores $cores with $busy busy loops,} load average $(cut -d' ' -f1-3 /proc/loadavg)"

passed=0
failed=0
row=0
longest=0
for ((run = 1; run <= count; run++)); do
  start=$SECONDS
  status=0
  # In the background and waited for, so that a signal is handled at once.
  (cd "$build" && "${pin[@]}" ctest -R '^web\.browser$' --output-on-failure) >"$logs/run.log" 2>&1 &
  run_pid=$!
  wait "$run_pid" || status=$?
  run_pid=
  took=$((SECONDS - start))
  if grep -q 'Skipped' "$logs/run.log"; then
    echo "run $run: skipped, nothing to count: $(grep -m1 '^skipped: ' "$logs/run.log" || tail -n 1 "$logs/run.log")"
    exit 1
  fi
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    row=$((row + 1))
    [ "$row" -le "$longest" ] || longest=$row
    echo "run $run: passed (${took}s)"
  else
    failed=$((failed + 1))
    row=0
    mv "$logs/run.log" "$logs/run-$run.log"
    echo "run $run: FAILED (${took}s): $(grep -m1 '^not ok' "$logs/run-$run.log" || echo 'see the log') (log: $logs/run-$run.log)"
  fi
done
echo "longest row of consecutive passes: $longest; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
