#!/usr/bin/env bash
# The pause of line 15 on a terminal: the progress line says it, and it ends when
# the run's --seconds are up or a stop is asked (Ctrl-C, SIGTERM), with one composer
# and with several. --no-pause never pauses.
#   pauses.sh TWOMOVER
set -uo pipefail
twomover=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "pauses: $*" >&2; exit 1; }
failures=0
bad() { echo "pauses: FAIL $*" >&2; failures=$((failures + 1)); }
says='pausing 10 s (line 15 of the settings)'

# name | line 15 | options | signal sent during the pause (empty: none) | the run (after
# the signal) ends within so many seconds | text the progress line must hold (empty:
# none; "!text": must not)
cases=(
  "pause before every position, --seconds 2|0|--seconds 2||6|$says"
  "two composers, --seconds 2|0|--seconds 2 --jobs 2||6|of 2 composers $says"
  "Ctrl-C during the pause|0||INT|3|$says"
  "SIGTERM during the pause, two composers|0|--jobs 2|TERM|3|of 2 composers $says"
  "a pause after 1000 positions, --seconds 2|1000|--seconds 2||6|$says"
  "--no-pause|0|--no-pause --seconds 1||4|!pausing"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name line15 options signal within text <<<"$row"
  rm -rf "$dir/s"; mkdir -p "$dir/s"
  printf '0\r\n1\r\n1\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n60\r\n1\r\n7\r\nлюбая\r\n%s\r\n2\r\n' "$line15" \
    > "$dir/s/set_figure.txt"
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  "$twomover" compose --headless --seed 5 --dir "$dir/s" $options > /dev/null 2> "$dir/err" &
  pid=$!
  if [ -n "$signal" ]; then
    # Sent once the pause is under way (and the stop signals are taken), or after 10 s.
    for ((i = 0; i < 100; ++i)); do
      grep -qF -- "$says" "$dir/err" && break
      sleep 0.1
    done
    sleep 0.5
    start=$(date +%s%N)
    kill "-$signal" "$pid"
  fi
  wait "$pid"
  status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  held=yes
  if [[ $text == '!'* ]]; then
    grep -qF -- "${text#!}" "$dir/err" && held=no
  elif [ -n "$text" ]; then
    grep -qF -- "$text" "$dir/err" || held=no
  fi
  if (( status != 0 )) || [ "$held" = no ] || (( took >= within * 1000 )); then
    bad "$name: status $status, after $took ms (want under $within s), '${text}' held: $held: $(tail -c 300 "$dir/err")"
  else
    echo "$name: ended after $took ms, status $status"
  fi
done
(( failures == 0 )) || fail "$failures cases failed"
echo "pauses: every case held"
