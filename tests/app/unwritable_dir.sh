#!/usr/bin/env bash
# A directory where no new collection can be written is found at the start of a
# run (exit 1, nothing composed), not at its first save. The settings, the
# collection and the lock file can all be read; only the directory refuses new
# files. As root, which writes anywhere, the run is made as the user nobody.
#   unwritable_dir.sh TWOMOVER
set -euo pipefail
twomover=$1
base=$(mktemp -d)
dir="$base/work"
trap 'chmod -R u+w "$base"; rm -rf "$base"' EXIT
fail() { echo "unwritable_dir: $*" >&2; exit 1; }

mkdir "$dir"
printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/set_figure.txt"
"$twomover" compose --headless --no-pause --problems 1 --seed 5 --dir "$dir" > /dev/null 2>&1 || fail "no first problem"
cp "$dir/sadachi.pos" "$base/before"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$base"
  chown nobody "$dir/set_figure.txt" "$dir/sadachi.pos" "$dir/.sadachi.pos.lock"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod 555 "$dir"
fi

start=$(date +%s%N)
status=0
"${as_user[@]}" "$twomover" compose --headless --no-pause --seconds 20 --dir "$dir" > "$base/out" 2> "$base/err" ||
  status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
(( status == 1 )) || fail "exit status $status, expected 1: $(cat "$base/err")"
(( took < 5000 )) || fail "took $took ms: not found at the start"
[ ! -s "$base/out" ] || fail "composed before finding out: $(cat "$base/out")"
grep -q "cannot write $dir/sadachi.pos: Permission denied; nothing composed" "$base/err" ||
  fail "unexpected message: $(cat "$base/err")"
cmp -s "$base/before" "$dir/sadachi.pos" || fail "the collection changed"
echo "unwritable_dir: exit 1 after $took ms with \"$(tail -n1 "$base/err")\""
