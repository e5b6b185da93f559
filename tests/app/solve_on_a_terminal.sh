#!/usr/bin/env bash
# `twomover solve` with no FEN and a terminal as its standard input says that it reads
# FENs from there, rather than waiting without a word; with a pipe it says nothing.
#   solve_on_a_terminal.sh TWOMOVER
set -euo pipefail
twomover=$1
fail() { echo "solve_on_a_terminal: $*" >&2; exit 1; }
if ! command -v script >/dev/null; then
  echo "solve_on_a_terminal: skipped: script (util-linux) is not installed, so there is no terminal to give" >&2
  exit 77
fi
# script gives the command a terminal; its own input ends at once, which ends the reading.
said=$(timeout 20 script -qec "$twomover solve" /dev/null < /dev/null | tr -d '\r') || fail "solve did not end: $said"
[ "$said" = "twomover solve: reading FENs from standard input, one per line (end with Ctrl-D)" ] ||
  fail "on a terminal it said: '$said'"
piped=$("$twomover" solve < /dev/null 2>&1)
[ -z "$piped" ] || fail "from a pipe it said: '$piped'"
echo "solve_on_a_terminal: on a terminal: '$said'; from a pipe: nothing"
