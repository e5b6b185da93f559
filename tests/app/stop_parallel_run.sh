#!/usr/bin/env bash
# SIGTERM to a headless run of several composers: it exits 0 and every problem it
# reported is in sadachi.pos.
#   stop_parallel_run.sh TWOMOVER
set -euo pipefail
twomover=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/set_figure.txt"
printed_before=0
for round in 1 2 3; do
  "$twomover" compose --headless --no-pause --jobs 2 --dir "$dir" > "$dir/printed" 2> "$dir/progress" &
  pid=$!
  sleep 1.5
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  if (( status != 0 )); then echo "round $round: exit status $status"; cat "$dir/progress"; exit 1; fi
  total=$(( $(wc -l < "$dir/sadachi.pos") ))
  printed=$(( printed_before + $(wc -l < "$dir/printed") ))
  if (( total != printed )); then echo "round $round: $printed problems reported, $total in the file"; exit 1; fi
  printed_before=$total
done
echo "3 stops by SIGTERM: exit 0 each time, $total problems reported and all in sadachi.pos"
