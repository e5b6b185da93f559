#!/usr/bin/env bash
# The lock file removed during a run (a user tidying up): a second run may then
# start beside the first, but the first must not save over the second's problems.
# It stops saving with a message naming the lock file (status 1 at the end, its
# problems printed). Removed with no second run, the lock is taken again on a new
# file and the run saves on, losing nothing.
#   lock_file_removed.sh TWOMOVER
set -uo pipefail
twomover=$1
source "$(dirname "$0")/collection_checks.sh"
dir=$(mktemp -d)
first=""
trap 'if [ -n "$first" ]; then kill -9 "$first" 2>/dev/null; fi; rm -rf "$dir"' EXIT
fail() { echo "lock_file_removed: $*" >&2; exit 1; }
failures=0
bad() { echo "lock_file_removed: FAIL $*" >&2; failures=$((failures + 1)); }
printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/set_figure.txt"

# Waits until FILE has at least N lines, the run $first still going.
wait_lines() {
  for _ in $(seq 400); do
    (( $(wc -l < "$1") >= $2 )) && return 0
    kill -0 "$first" 2>/dev/null || return 1
    sleep 0.025
  done
  return 1
}

# 1. Removed, and a second run composes three problems and ends meanwhile.
"$twomover" compose --headless --no-pause --seed 1 --dir "$dir" > "$dir/first.out" 2> "$dir/first.err" &
first=$!
wait_lines "$dir/first.out" 1 || fail "the first run composed nothing: $(cat "$dir/first.err")"
# The first run held still until the second has begun: else on a busy machine it may
# save again first, take the lock back, and the second run is refused.
kill -STOP "$first"
rm "$dir/.sadachi.pos.lock"
status=0
"$twomover" compose --headless --no-pause --seed 2 --problems 3 --dir "$dir" > "$dir/second.out" 2> "$dir/second.err" ||
  status=$?
kill -CONT "$first"
(( status == 0 )) || fail "the second run: status $status: $(cat "$dir/second.err")"
# The first run finds more problems after the second has ended.
wait_lines "$dir/first.out" $(( $(wc -l < "$dir/first.out") + 2 )) || fail "the first run stopped composing"
kill -TERM "$first"
status=0
wait "$first" || status=$?
first=""
if printed_problems_in_file "$dir/sadachi.pos" "$dir/second.out" 2> "$dir/lost"; then
  echo "removed, a second run beside: its $(wc -l < "$dir/second.out") problems are all in sadachi.pos"
else
  bad "removed, a second run beside: the first run saved over the second's problems: $(head -c 300 "$dir/lost")"
fi
if (( status == 1 )) && grep -q "lock file $dir/.sadachi.pos.lock was removed" "$dir/first.err"; then
  echo "removed, a second run beside: the first stopped saving: \"$(grep -m1 'was removed' "$dir/first.err")\""
else
  bad "removed, a second run beside: the first run exited $status without saying its lock was gone"
fi

# 2. Removed, no second run: the run takes the lock again and saves every problem.
rm -f "$dir/sadachi.pos" "$dir/.sadachi.pos.lock"
"$twomover" compose --headless --no-pause --seed 3 --dir "$dir" > "$dir/alone.out" 2> "$dir/alone.err" &
first=$!
wait_lines "$dir/alone.out" 1 || fail "the lone run composed nothing: $(cat "$dir/alone.err")"
rm "$dir/.sadachi.pos.lock"
wait_lines "$dir/alone.out" $(( $(wc -l < "$dir/alone.out") + 2 )) || fail "the lone run stopped composing"
# The lock is held again: a second run is refused.
status=0
"$twomover" compose --headless --no-pause --seed 4 --seconds 2 --dir "$dir" > /dev/null 2> "$dir/refused.err" || status=$?
kill -TERM "$first"
alone=0
wait "$first" || alone=$?
first=""
if (( alone == 0 && status == 1 )) && printed_problems_in_file "$dir/sadachi.pos" "$dir/alone.out"; then
  echo "removed, no second run: the lock was taken again and all $(wc -l < "$dir/alone.out") problems saved"
else
  bad "removed, no second run: run status $alone, a second run's status $status (1 expected): $(cat "$dir/alone.err")"
fi
(( failures == 0 )) || fail "$failures cases failed"
echo "lock_file_removed: every case held"
