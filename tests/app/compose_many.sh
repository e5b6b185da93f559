#!/usr/bin/env bash
# Two seeded workers under GNU parallel, then the merge: every problem of the
# merged collection is sound (judged again by `twomover solve --json`), no two are
# one problem (a position and its image), and every worker's problems are there.
# A second merge of the same workers adds nothing; a merge into a collection that
# a composing run holds is refused with exit 1 and changes nothing.
#   compose_many.sh TWOMOVER SCRIPT
set -euo pipefail
twomover=$1
script=$2
here=$(dirname "$0")
source "$here/collection_checks.sh"
dir=$(mktemp -d)
holder=""
trap 'if [ -n "$holder" ]; then kill -9 "$holder" 2>/dev/null || true; fi; rm -rf "$dir"' EXIT
fail() { echo "compose_many: $*" >&2; exit 1; }
canonical() { awk -f "$here/canonical_placements.awk"; }

# Knight, bishop and queen against the king: light material, problems in milliseconds.
printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/set_figure.txt"
bash "$script" -k 2 -s 500 -b "$twomover" "$dir" --problems 3 --no-pause > "$dir/run.out" 2> "$dir/run.err" ||
  fail "compose-many failed: $(cat "$dir/run.err")"

merged=$(record_placements "$dir/sadachi.pos") || fail "the merged collection has a broken record"
[ -n "$merged" ] || fail "the merged collection is empty"
for w in 1 2; do
  [ "$(record_placements "$dir/workers/$w/sadachi.pos" | wc -l)" -eq 3 ] || fail "worker $w did not store 3 problems"
done

# Sound, each of them, as the composer's settings (two defences at least) judge.
verdicts=$(printf '%s\n' "$merged" | "$twomover" solve --json --min-defences 2)
sound=$(grep -c '"keyCount":1,' <<<"$verdicts" || true)
(( sound == $(printf '%s\n' "$merged" | wc -l) )) || fail "unsound problems in the merge: $verdicts"

# No repeats, and every worker's problems (or an image of each) present.
count=$(printf '%s\n' "$merged" | wc -l)
distinct=$(printf '%s\n' "$merged" | canonical | sort -u | wc -l)
(( count == distinct )) || fail "$((count - distinct)) repeats in the merged collection"
workers=$(cat "$dir"/workers/{1,2}/sadachi.pos | record_placements /dev/stdin | canonical | sort -u)
missing=$(comm -23 <(printf '%s\n' "$workers") <(printf '%s\n' "$merged" | canonical | sort -u))
[ -z "$missing" ] || fail "worker problems missing from the merge: $missing"
(( count == $(printf '%s\n' "$workers" | wc -l) )) || fail "the merge holds problems no worker composed"

# Again: nothing new, the file unchanged byte for byte.
before=$(sha256sum < "$dir/sadachi.pos")
again=$("$twomover" merge "$dir/workers/1" "$dir/workers/2" "$dir" --into "$dir") || fail "the second merge failed"
grep -q ": 0 added, $((2 * 3 + count)) repeats dropped; $count problems in all" <<<"$again" ||
  fail "unexpected report of the second merge: $again"
[ "$before" = "$(sha256sum < "$dir/sadachi.pos")" ] || fail "the second merge changed the collection"

# A source that is no collection: bad input, nothing changed.
status=0
"$twomover" merge "$dir/workers/1" "$dir/no-such-dir" --into "$dir" > /dev/null 2> "$dir/bad.err" || status=$?
(( status == 2 )) || fail "a merge of a missing directory exited $status, expected 2"
grep -q "no-such-dir is not a directory" "$dir/bad.err" || fail "unexpected message: $(cat "$dir/bad.err")"
[ "$before" = "$(sha256sum < "$dir/sadachi.pos")" ] || fail "a failed merge changed the collection"

# A composing run holds the target: the merge is refused and leaves the file alone.
"$twomover" compose --headless --no-pause --seed 9 --positions 100000000 --dir "$dir" > /dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do
  grep -qs "^$holder\$" "$dir/.sadachi.pos.lock" && break
  sleep 0.05
done
status=0
"$twomover" merge "$dir/workers/1" --into "$dir" > /dev/null 2> "$dir/busy.err" || status=$?
kill -TERM "$holder"
wait "$holder" || true
holder=""
(( status == 1 )) || fail "a merge into a collection in use exited $status, expected 1"
grep -q "another twomover run" "$dir/busy.err" || fail "unexpected message: $(cat "$dir/busy.err")"

# Workers that refuse their settings (a pawn rank no run can use): the script keeps
# their exit status 2, bad input, as twomover gives it.
bad=$dir/bad-settings
mkdir -p "$bad"
printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n9\nлюбая\n100000\n2\n' > "$bad/set_figure.txt"
status=0
bash "$script" -k 2 -s 500 -b "$twomover" "$bad" --problems 1 --no-pause > /dev/null 2> "$bad/run.err" || status=$?
(( status == 2 )) || fail "workers with bad settings: the script exited $status, expected 2: $(cat "$bad/run.err")"
grep -q "^compose-many: worker 1 failed: exit status 2" "$bad/run.err" || fail "worker 1 not named: $(cat "$bad/run.err")"

echo "compose_many: 2 workers under GNU parallel, $count problems merged, all sound, no repeats;" \
  "merging again added nothing; a merge into a collection in use was refused; bad settings exit 2"
