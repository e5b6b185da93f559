#!/usr/bin/env bash
# Kills the headless composer with SIGKILL at random moments, many times, while it
# keeps rewriting a large collection. After every kill sadachi.pos must be complete:
# whole 345-byte records, never shorter than before, the old records unchanged.
#   kill_while_saving.sh TWOMOVER [ROUNDS]
set -euo pipefail
twomover=$1
rounds=${2:-40}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Knight, bishop and queen against the bare king: several problems a second.
printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/set_figure.txt"
# A large collection, so that every save takes a while.
record=$(printf '%-320s%-20s%-3s' "$(printf '0    %.0s' {1..64})" Computer 2)
for _ in $(seq 20000); do printf '%s\r\n' "$record"; done > "$dir/sadachi.pos"

kills_during_save=0
for round in $(seq "$rounds"); do
  before=$(stat -c %s "$dir/sadachi.pos")
  cp "$dir/sadachi.pos" "$dir/before"
  "$twomover" compose --headless --no-pause --dir "$dir" --seed "$round" > /dev/null 2>&1 &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 900 + 100)))"
  if compgen -G "$dir/sadachi.pos.*" > /dev/null; then kills_during_save=$((kills_during_save + 1)); fi
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true

  after=$(stat -c %s "$dir/sadachi.pos")
  if (( after % 345 != 0 )); then echo "round $round: size $after is not whole records"; exit 1; fi
  if (( after < before )); then echo "round $round: shrank from $before to $after"; exit 1; fi
  if ! cmp -s -n "$before" "$dir/before" "$dir/sadachi.pos"; then echo "round $round: old records changed"; exit 1; fi
  if LC_ALL=C grep -a -v -q -x $'.\\{343\\}\r' "$dir/sadachi.pos"; then echo "round $round: a malformed line"; exit 1; fi
  rm -f "$dir"/sadachi.pos.*
done
echo "$rounds kills, $kills_during_save of them while a temporary file was being written; sadachi.pos complete after each"
(( kills_during_save > 0 )) || { echo "no kill landed during a save"; exit 1; }
