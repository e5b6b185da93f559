#!/usr/bin/env bash
# Sizes no one should give still end with a message and status 1 or 2, never an
# abort: solve fed /dev/zero, --jobs far above the cores, a composer thread that
# cannot be started, a collection and a settings file of gigabytes. The address
# space is limited, so that a reader that tries to hold it all fails at once.
#   hostile_sizes.sh TWOMOVER
set -uo pipefail
twomover=$1
source "$(dirname "$0")/collection_checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "hostile_sizes: $*" >&2; exit 1; }
quick='0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n'
# Runs twomover with at most 1 GB of address space; the status is in $status.
run() { status=0; (ulimit -v 1000000; exec timeout 60 "$twomover" "$@") || status=$?; }

run solve < /dev/zero > "$dir/out" 2> "$dir/err"
(( status == 2 )) || fail "solve < /dev/zero: status $status: $(head -c 300 "$dir/err")"
grep -q "longer than 1000 characters" "$dir/err" || fail "solve < /dev/zero: $(head -c 300 "$dir/err")"
echo "solve < /dev/zero: status 2, \"$(head -n1 "$dir/err")\""

run compose --headless --jobs 100000 --dir "$dir" > "$dir/out" 2> "$dir/err"
(( status == 2 )) || fail "--jobs 100000: status $status: $(cat "$dir/err")"
grep -q "too many" "$dir/err" || fail "--jobs 100000: $(cat "$dir/err")"
[ ! -e "$dir/sadachi.pos" ] || fail "--jobs 100000 touched the collection"
echo "--jobs 100000: status 2, \"$(head -n1 "$dir/err")\""

# Threads get stacks of the stack limit: with 400 MB each, only a few fit in the
# 1 GB of address space, so a later composer cannot be started.
printf "$quick" > "$dir/set_figure.txt"
"$twomover" compose --headless --no-pause --problems 2 --seed 9 --dir "$dir" > "$dir/earlier" 2> /dev/null ||
  fail "no earlier problems"
status=0
(ulimit -v 1000000 -s 400000; exec timeout 60 "$twomover" compose --headless --no-pause --seconds 3 --jobs 8 \
  --dir "$dir") > "$dir/out" 2> "$dir/err" || status=$?
(( status == 1 )) || fail "a composer that cannot start: status $status: $(cat "$dir/err")"
grep -q "cannot start composer" "$dir/err" || fail "a composer that cannot start: $(cat "$dir/err")"
cat "$dir/earlier" "$dir/out" > "$dir/printed"
printed_problems_in_file "$dir/sadachi.pos" "$dir/printed" || fail "a problem printed is not in sadachi.pos"
echo "a composer that cannot start: status 1, \"$(grep -m1 'cannot start' "$dir/err")\";" \
  "the 2 earlier problems and the $(wc -l < "$dir/out") it printed are in sadachi.pos"

for name in sadachi.pos set_figure.txt; do
  rm -f "$dir/sadachi.pos"
  printf "$quick" > "$dir/set_figure.txt"
  truncate -s 3G "$dir/$name"
  run compose --headless --positions 1000 --dir "$dir" > "$dir/out" 2> "$dir/err"
  (( status == 1 )) || fail "a $name of 3 GB: status $status: $(cat "$dir/err")"
  grep -q "more than the limit" "$dir/err" || fail "a $name of 3 GB: $(cat "$dir/err")"
  [ "$(stat -c %s "$dir/$name")" = 3221225472 ] || fail "the $name of 3 GB was changed"
  echo "a $name of 3 GB: status 1, \"$(head -n1 "$dir/err")\""
done
