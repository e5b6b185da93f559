#!/usr/bin/env bash
# SIGTERM to a headless run of several composers: it exits 0, every record in
# sadachi.pos is whole, and every problem it printed is in the file, in each of
# three rounds, each stopped once it has composed at least one problem.
#   stop_parallel_run.sh TWOMOVER
set -euo pipefail
twomover=$1
source "$(dirname "$0")/collection_checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "stop_parallel_run: $*" >&2; exit 1; }
printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/set_figure.txt"
: > "$dir/all-printed"
for round in 1 2 3; do
  "$twomover" compose --headless --no-pause --jobs 2 --dir "$dir" > "$dir/printed" 2> "$dir/progress" &
  pid=$!
  for _ in $(seq 200); do
    [ -s "$dir/printed" ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  [ -s "$dir/printed" ] || { kill -9 "$pid" 2> /dev/null || true; fail "round $round: nothing composed in 20 s"; }
  sleep 0.5
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  (( status == 0 )) || fail "round $round: exit status $status: $(cat "$dir/progress")"
  cat "$dir/printed" >> "$dir/all-printed"
  total=$(record_placements "$dir/sadachi.pos" | wc -l) || fail "round $round: a record is not whole"
  printed=$(wc -l < "$dir/all-printed")
  (( total == printed )) || fail "round $round: $printed problems printed, $total in the file"
  printed_problems_in_file "$dir/sadachi.pos" "$dir/all-printed" || fail "round $round: a printed problem is lost"
done
echo "3 stops by SIGTERM: exit 0 each time, $total problems printed, every one of them whole in sadachi.pos"
