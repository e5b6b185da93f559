#!/usr/bin/env bash
# The collection browser on a real X server without a screen (Xvfb): the widget
# tests on the xcb platform, then the real program: `twomover browse` opens its
# window on a fixture collection, the window manager's close request ends it
# with status 0, and sadachi.pos is byte for byte what it was, with no file
# added beside it. Without a display it says so and exits 2.
#
#   browse_xvfb.sh TWOMOVER WINDOW_TESTS PROBE FIXTURE_DIR [SCREENSHOT.png]
set -euo pipefail

binary=$1
window_tests=$2
probe=$3
fixture=$4
screenshot=${5:-}

test_name=browse_xvfb
# shellcheck source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
start_xvfb

# The widget tests, on the X server this time.
TWOMOVER_TEST_PLATFORM=xcb TWOMOVER_BROWSER_SCREENSHOT="$screenshot" \
  "$window_tests" --gtest_filter='CollectionBrowser.*' >"$work/gtest.log" 2>&1 ||
  { cat "$work/gtest.log" >&2; fail "the browser's widget tests failed on the xcb platform"; }
grep -E '^\[  PASSED  \]' "$work/gtest.log" >&2

mkdir "$work/dir"
cp "$fixture/sadachi.pos" "$work/dir/"
cp "$work/dir/sadachi.pos" "$work/before.pos"
touch -d '2020-01-01 00:00' "$work/dir/sadachi.pos"
stamp_before=$(stat -c %Y "$work/dir/sadachi.pos")

(cd "$work/dir" && exec "$binary" browse) 2>"$work/stderr" &
program_pid=$!
title="twomover: $work/dir/sadachi.pos"
info=""
for _ in $(seq 30); do
  if info=$("$probe" find "$title" 1 2>/dev/null); then break; fi
  alive "$program_pid" || { program_pid=""; fail "twomover browse ended with no window titled \"$title\""; }
done
[ -n "$info" ] || fail "no window titled \"$title\" within 30 s"
echo "browse_xvfb: $info" >&2
id=$(sed -n 's/.*id=\([^ ]*\).*/\1/p' <<<"$info")
"$probe" close "$id" || fail "could not send the close request"
for _ in $(seq 100); do
  alive "$program_pid" || break
  sleep 0.1
done
alive "$program_pid" && fail "twomover browse still runs 10 s after the close request"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after the close request"
cmp "$work/before.pos" "$work/dir/sadachi.pos" || fail "sadachi.pos changed"
[ "$(stat -c %Y "$work/dir/sadachi.pos")" = "$stamp_before" ] || fail "sadachi.pos was rewritten"
[ "$(ls -A "$work/dir")" = "sadachi.pos" ] || fail "files appeared beside sadachi.pos: $(ls -A "$work/dir")"
echo "browse_xvfb: closed with status 0; sadachi.pos unchanged" >&2

# No display at all: a message and status 2.
status=0
(cd "$work/dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" browse) >"$work/out" 2>"$work/stderr" ||
  status=$?
[ "$status" -eq 2 ] || fail "exit status $status without a display, expected 2"
grep -q "no display" "$work/stderr" || fail "no message without a display"
echo "browse_xvfb: without a display: status 2, \"$(head -n1 "$work/stderr")\"" >&2
