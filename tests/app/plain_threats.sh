#!/usr/bin/env bash
# Plain `twomover --threats` (the window's command line) where no display is named:
# it composes threat problems headless in the current directory until SIGTERM, exits
# 0, and every problem it printed is in sadachi.pos and is a sound threat two-mover
# by `solve --any-key`, with a quiet threatening key, and no block problem.
#   plain_threats.sh TWOMOVER
set -euo pipefail
twomover=$1
source "$(dirname "$0")/collection_checks.sh"
dir=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi; rm -rf "$dir"' EXIT
fail() { echo "plain_threats: $*" >&2; exit 1; }
# Queen, rook, bishop and knight against a Black knight and bishop: a few a second.
printf '0\n1\n1\n1\n1\n0\n1\n1\n0\n0\n60\n1\n6\nлюбая\n100000000\n2\n' > "$dir/set_figure.txt"
(cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$twomover" --threats) \
  > "$dir/printed" 2> "$dir/progress" &
pid=$!
for _ in $(seq 300); do
  (( $(wc -l < "$dir/printed") >= 2 )) && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
(( $(wc -l < "$dir/printed") >= 2 )) || fail "fewer than 2 problems in 30 s: $(tail -c 300 "$dir/progress")"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
(( status == 0 )) || fail "exit status $status: $(tail -c 300 "$dir/progress")"
grep -q "no display" "$dir/progress" || fail "no word that it composes without a window"
printed_problems_in_file "$dir/sadachi.pos" "$dir/printed" || fail "a printed problem is not in sadachi.pos"
count=0
while read -r placement side castling ep half full key; do
  fen="$placement $side $castling $ep $half $full"
  verdict=$("$twomover" solve --any-key "$fen")
  [ "$verdict" = "$fen sound: $key" ] || fail "solve --any-key says \"$verdict\", the run printed $key"
  "$twomover" solve --any-key --json "$fen" | python3 -c '
import json, sys
a = json.load(sys.stdin)["analysis"]
ok = a["threats"] and not a["checkingKey"] and not a["capturingKey"] and len(a["defences"]) >= 2
sys.exit(0 if ok else 1)' || fail "$fen: the key is not quiet and threatening with 2 defences"
  block=$("$twomover" solve "$fen")
  [[ "$block" != *" sound: "* ]] || fail "$fen is a block problem: $block"
  count=$((count + 1))
done < "$dir/printed"
echo "plain twomover --threats: $count threat problems printed and stored, each sound by solve --any-key"
