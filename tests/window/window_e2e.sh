#!/usr/bin/env bash
# The real program in a real X server without a screen: its window appears with
# its title, size and place; the window manager's close request (sent as a window
# manager sends it) ends the program with status 0 and a complete collection; and
# without a reachable display the program says so and exits 1.
#
#   window_e2e.sh TWOMOVER PROBE PICTURES_DIR [SCREENSHOT.ppm] [-- PROGRAM ARGUMENTS]
set -euo pipefail

binary=$1
probe=$2
pictures=$3
screenshot=${4:-}
program_args=()
if [ "${5:-}" = "--" ]; then program_args=("${@:6}"); fi
title="Мат в 2 хода"

test_name=window_e2e
# shellcheck source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
crlf_lines() { for line in "$@"; do printf '%s\r\n' "$line"; done; }
start_xvfb

# Default material (or the 16 settings in TWOMOVER_E2E_SETTINGS), no pause during the
# test, and three problems kept from an earlier run.
mkdir "$work/dir"
cp -r "$pictures" "$work/dir/BMP"
read -r -a settings <<<"${TWOMOVER_E2E_SETTINGS:-1 1 1 1 0 1 0 0 0 0 60 1 7 любая 1000000000 2}"
crlf_lines "${settings[@]}" >"$work/dir/set_figure.txt"
record=""
for k in $(seq 0 63); do
  case $k in 32) record+="-100 " ;; 39) record+="100  " ;; *) record+="0    " ;; esac
done
record+="Computer            2  "
crlf_lines "$record" "$record" "$record" >"$work/dir/sadachi.pos"
cp "$work/dir/sadachi.pos" "$work/earlier.pos"

(cd "$work/dir" && exec "$binary" "${program_args[@]}") 2>"$work/stderr" &
program_pid=$!

info=""
for _ in $(seq 20); do
  if info=$("$probe" find "$title" 1 2>/dev/null); then break; fi
  if ! alive "$program_pid"; then
    status=0
    wait "$program_pid" || status=$?
    program_pid=""
    fail "twomover ended with status $status and no window titled \"$title\""
  fi
done
[ -n "$info" ] || fail "no window titled \"$title\" within 20 s"
echo "window_e2e: $info" >&2
id=$(sed -n 's/.*id=\([^ ]*\).*/\1/p' <<<"$info")
# 600 x 700 client area centred on 1280 x 1024 (no window manager, so no frame).
for expected in width=600 height=700 x=340 y=162 fixed=yes maximise=no; do
  [[ " $info " == *" $expected "* ]] || fail "expected $expected, got: $info"
done

# Let it compose until a problem is stored, so that the close has one to keep.
for _ in $(seq 200); do
  [ "$(wc -l <"$work/dir/sadachi.pos")" -gt 3 ] && break
  alive "$program_pid" || fail "twomover ended before the close request"
  sleep 0.1
done
[ "$(wc -l <"$work/dir/sadachi.pos")" -gt 3 ] || fail "no problem composed in 20 s"
stored_before_close=$(wc -l <"$work/dir/sadachi.pos")
if [ -n "$screenshot" ]; then "$probe" shot "$screenshot" || fail "no screenshot"; fi

# TWOMOVER_E2E_STOP=term stops the program with SIGTERM instead, as a terminal would.
if [ "${TWOMOVER_E2E_STOP:-close}" = term ]; then
  kill -TERM "$program_pid" || fail "could not send SIGTERM"
else
  "$probe" close "$id" || fail "could not send the close request"
fi
for _ in $(seq 100); do
  alive "$program_pid" || break
  sleep 0.1
done
if alive "$program_pid"; then fail "twomover still runs 10 s after the close request"; fi
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after the close request"
if "$probe" find "$title" 0 >/dev/null 2>&1; then fail "the window is still there"; fi

# Complete: the earlier records unchanged, every record 343 characters ending in CR LF.
cmp -s "$work/earlier.pos" <(head -c "$(stat -c %s "$work/earlier.pos")" "$work/dir/sadachi.pos") ||
  fail "the earlier records changed"
bad=$(LC_ALL=C awk '{ if (length($0) != 344 || substr($0, 344) != "\r") n++ } END { print n + 0 }' "$work/dir/sadachi.pos")
[ "$bad" -eq 0 ] || fail "$bad malformed records in sadachi.pos"
[ -z "$(tail -c 2 "$work/dir/sadachi.pos" | tr -d '\r\n')" ] || fail "sadachi.pos does not end in a line end"
[ "$(wc -l <"$work/dir/sadachi.pos")" -ge "$stored_before_close" ] || fail "problems stored before the close are lost"
echo "window_e2e: closed with status 0; sadachi.pos holds $(wc -l <"$work/dir/sadachi.pos") complete records" >&2

# Without a reachable display: a message and status 1, not a crash. Not the display
# just closed: a test beside this one may start its own server on that number.
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
number=$((60000 + $$ % 5000))
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
status=0
(cd "$work/dir" && exec "$binary" "${program_args[@]}") 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status without a reachable display, expected 1"
grep -q "cannot open the window" "$work/stderr" || fail "no message without a reachable display"
echo "window_e2e: without a reachable display: status 1, \"$(grep -m1 'cannot open the window' "$work/stderr")\"" >&2
