#!/usr/bin/env bash
# The window tests' `alive` helper: a program counts as running only when its stat
# file reads as a running (not zombie) process. A read that fails, as when the shell
# reaps the program between a test of the file and the read, means it has ended. The
# stat files of the table stand in for /proc; then real processes.
set -euo pipefail

test_name=alive_test
# shellcheck source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"

failures=0
expect() {  # WANT PID WHY: WANT is "alive" or "ended"
  local got=ended
  if alive "$2"; then got=alive; fi
  if [ "$got" != "$1" ]; then
    echo "$test_name: pid $2 ($3) counts as $got, not $1" >&2
    failures=$((failures + 1))
  fi
}

alive_proc=$work/proc
mkdir -p "$alive_proc"/{1,2,3,4,5,6}
echo '1 (twomover) S 1 1 1 0' >"$alive_proc/1/stat"
echo '2 (twomover) R 1 1 1 0' >"$alive_proc/2/stat"
echo '3 (twomover) Z 1 1 1 0' >"$alive_proc/3/stat"
echo '4 (a) Z (b) S 1 1 1 0' >"$alive_proc/4/stat"
: >"$alive_proc/5/stat"
mkdir "$alive_proc/6/stat"  # the name is there, and reading it fails
expect alive 1 "sleeping"
expect alive 2 "running"
expect ended 3 "a zombie"
expect alive 4 "a name holding \") Z (\""
expect ended 5 "an empty stat file"
expect ended 6 "a stat file that cannot be read"
expect ended 7 "no stat file"

alive_proc=/proc
expect alive $$ "this shell"
sleep 0.2 &
child=$!
expect alive "$child" "a child that runs"
wait "$child"
expect ended "$child" "a child reaped"

[ "$failures" -eq 0 ] || exit 1
echo "$test_name: every case as expected"
