#!/usr/bin/env bash
# Two composing runs in one directory: the second is refused at once (exit 1, a
# message naming the directory, nothing composed), and every problem of the first
# is in sadachi.pos when it ends. A run killed with SIGKILL leaves no lock behind.
#   two_writers.sh TWOMOVER
set -euo pipefail
twomover=$1
source "$(dirname "$0")/collection_checks.sh"
dir=$(mktemp -d)
first=""
trap 'if [ -n "$first" ]; then kill -9 "$first" 2>/dev/null || true; fi; rm -rf "$dir"' EXIT
fail() { echo "two_writers: $*" >&2; exit 1; }

printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/set_figure.txt"
"$twomover" compose --headless --no-pause --seed 1 --dir "$dir" > "$dir/first.out" 2> "$dir/first.err" &
first=$!
for _ in $(seq 200); do
  [ -s "$dir/first.out" ] && break
  kill -0 "$first" 2>/dev/null || fail "the first run ended early: $(cat "$dir/first.err")"
  sleep 0.05
done
[ -s "$dir/first.out" ] || fail "the first run composed nothing in 10 s"

start=$(date +%s%N)
status=0
"$twomover" compose --headless --no-pause --seed 2 --dir "$dir" > "$dir/second.out" 2> "$dir/second.err" || status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
(( status == 1 )) || fail "the second run exited $status, expected 1: $(cat "$dir/second.err")"
(( took < 2000 )) || fail "the second run took $took ms to be refused"
[ ! -s "$dir/second.out" ] || fail "the second run composed: $(cat "$dir/second.out")"
grep -q "another twomover run (process $first) is writing the collection in $dir" "$dir/second.err" ||
  fail "unexpected message: $(cat "$dir/second.err")"

sleep 0.5
kill -TERM "$first"
status=0
wait "$first" || status=$?
first=""
(( status == 0 )) || fail "the first run exited $status after SIGTERM"
printed=$(wc -l < "$dir/first.out")
stored=$(record_placements "$dir/sadachi.pos" | wc -l)
(( printed == stored )) || fail "the first run printed $printed problems, the file holds $stored"
printed_problems_in_file "$dir/sadachi.pos" "$dir/first.out" || fail "a problem of the first run was lost"

# SIGKILL leaves the lock file, but not the lock.
"$twomover" compose --headless --no-pause --seed 3 --dir "$dir" > /dev/null 2>&1 &
killed=$!
sleep 0.3
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
status=0
"$twomover" compose --headless --no-pause --seed 4 --positions 1000 --dir "$dir" > /dev/null 2> "$dir/after.err" ||
  status=$?
(( status == 0 )) || fail "after a killed run: exit $status: $(cat "$dir/after.err")"

echo "two_writers: second run refused in $took ms with \"$(head -n1 "$dir/second.err")\";" \
  "the first run's $printed problems all in sadachi.pos; no stale lock after SIGKILL"
