# Sourced by the tests that run the real program on an X server without a screen:
# a scratch directory, Xvfb on a free display, and the clean-up of both and of the
# program under test. The sourcing script sets test_name first.
#   start_xvfb   starts the server and exports its DISPLAY
#   fail MESSAGE says what went wrong (and what twomover wrote to $work/stderr), exits 1
#   alive PID    the process runs and is not a zombie waiting to be reaped (no lasting
#                stat file, or one that cannot be read, means it has ended)

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$test_name: $*" >&2
  if [ -s "$work/stderr" ]; then sed 's/^/  twomover said: /' "$work/stderr" >&2; fi
  exit 1
}
# The stat file is read once: the shell may reap the program between a test of the file
# and a read of it, and a read that fails or finds nothing means it has ended. The
# state follows the last ") " (the program's name may hold one). alive_proc stands
# in for /proc in the helper's own test.
alive() {
  local stat=""
  { read -r stat <"${alive_proc:-/proc}/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ -n "$stat" ] && [ "${stat%% *}" != Z ]
}

start_xvfb() {
  # Xvfb picks a free display number itself and writes it to descriptor 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -s "$work/display" ]; then break; fi
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}
