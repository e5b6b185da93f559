#!/usr/bin/env bash
# Odd settings files as users write them: every line reads a value as the format
# says (blanks, a sign, $ hexadecimal, % binary, the leading number of the line, 0
# without one, the low 32 bits, a zero byte as a line end, missing lines as empty),
# `settings` shows the value and a note on what may not have been meant, and a run
# says the same note on its first lines. Values no run can use stay errors (exit 2,
# nothing written).
#   settings_lines.sh TWOMOVER
set -uo pipefail
twomover=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "settings_lines: $*" >&2; exit 1; }
failures=0
bad() { echo "settings_lines: FAIL $*" >&2; failures=$((failures + 1)); }
base=(0 1 1 0 1 0 0 0 0 0 60 1 7 любая 100000 2)

past32='the number is past the 32-bit range (-2147483648 to 2147483647) and keeps only its low 32 bits'
pause0='pauses the composer 10 s before every position; for long runs write a large number (as 10000000), or compose with --no-pause'
# name | line to change ("end:N": the file ends after line N) | its text (printf
# format) | line ending | exit status | line whose value is checked | the value
# `settings` shows | a note or error said (empty: none)
cases=(
  "sample lines LF|1|0|\n|0|11|60|"
  "sample lines CR|1|0|\r|0|13|7|"
  "two blanks, minus, 3|16|  -3|\r\n|0|16|-3|"
  "plus, 4, a letter|2|+4x|\r\n|0|2|4|line 2 (whiteKnightCount): \"+4x\" reads 4: the text after the number, \"x\", is ignored"
  "letters|2|one|\r\n|0|2|0|line 2 (whiteKnightCount): \"one\" reads 0: it starts with no number"
  "empty line|3||\r\n|0|3|0|line 3 (whiteBishopCount): the empty line reads 0"
  "60 pixels|11|60 pixels|\r\n|0|11|60|line 11 (cellSize): \"60 pixels\" reads 60: the text after the number, \"pixels\", is ignored"
  "binary and words|15|  %%1111101000 positions|\r\n|0|15|1000|line 15 (pauseInterval): \"  %1111101000 positions\" reads 1000: the text after the number, \"positions\", is ignored"
  "hexadecimal|15|\$1F4|\r\n|0|15|500|"
  "a decimal point|16|1.9|\r\n|0|16|1|line 16 (minDefences): \"1.9\" reads 1: the text after the number, \".9\", is ignored"
  "2^32+5|15|4294967301|\r\n|0|15|5|line 15 (pauseInterval): \"4294967301\" reads 5: $past32"
  "2^32+1 pawns|1|4294967297|\r\n|0|1|1|line 1 (whitePawnCount): \"4294967297\" reads 1: $past32"
  "26 nines|15|99999999999999999999999999|\r\n|0|15|-469762049|line 15 (pauseInterval): \"99999999999999999999999999\" reads -469762049: the number is past 64 bits, wraps as it is accumulated, and keeps only its low 32 bits"
  "zero byte mid-line|11|6\\0000|\r\n|2|12|0|line 11 (cellSize) ends at a zero byte, taken as a line end: what follows it is line 12"
  "zero byte before CR LF|14|любая\\0|\r\n|2|15|0|line 14 (keyPieceName) ends at a zero byte, taken as a line end: what follows it is line 15"
  "zero byte moving lines down|2|1\\0|\r\n|2|12|60|line 12 (blackKingZone): 60 is not allowed; use 0 to 7"
  "ends after line 10|end:10||\r\n|2|11|0|the file ends after line 10: lines 11 to 16 are missing and read as empty lines (numbers 0, and line 14 names no piece)"
  "zone 4|12|4|\r\n|0|12|4|"
  "zone 7|12|7|\r\n|0|12|7|"
  "zone 8|12|8|\r\n|2|12|8|line 12 (blackKingZone): 8 is not allowed; use 0 to 7"
  "pawn rank 1|13|1|\r\n|2|13|1|line 13 (whitePawnTopRank): 1 is not allowed; use 2 to 7"
  "negative count|4|-1|\r\n|2|4|-1|line 4 (whiteRookCount): -1 is not allowed; use 0 or more"
  "count cut to -1|4|4294967295|\r\n|2|4|-1|line 4 (whiteRookCount): -1 is not allowed; use 0 or more"
  "keyword король|14|король|\r\n|0|14|\"король\"|"
  "keyword with a capital|14|Ферзь|\r\n|0|14|\"Ферзь\"|line 14 (keyPieceName): \"Ферзь\" is none of пешка, конь, слон, ладья, ферзь, король, любая, so it means любая: the first key found decides the piece; for the queen write ферзь"
  "pause 0|15|0|\r\n|0|15|0|line 15 (pauseInterval): 0 $pause0"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name line text ending want_status value_line value says <<<"$row"
  settings=("${base[@]}")
  count=16
  if [[ $line == end:* ]]; then count=${line#end:}; else settings[line - 1]=$text; fi
  rm -rf "$dir/s"; mkdir -p "$dir/s"
  for ((i = 0; i < count; ++i)); do printf -- "${settings[i]}$ending"; done > "$dir/s/set_figure.txt"
  status=0
  "$twomover" settings --dir "$dir/s" > "$dir/out" 2>&1 || status=$?
  shown=$(awk -v n="$value_line" '/^line/ && $2 == n { print $4 }' "$dir/out")
  if (( status != want_status )) || [ "$shown" != "$value" ] || { [ -n "$says" ] && ! grep -qF -- "$says" "$dir/out"; }; then
    bad "settings, $name: status $status (want $want_status), line $value_line shows '$shown' (want '$value'): $(tr '\n' ' ' < "$dir/out" | head -c 600)"
  else
    echo "settings, $name: line $value_line reads $shown${says:+; says \"$says\"}"
  fi
  status=0
  timeout 20 "$twomover" compose --headless --no-pause --positions 50 --seed 1 --dir "$dir/s" > /dev/null 2> "$dir/err" ||
    status=$?
  written=no
  [ -e "$dir/s/sadachi.pos" ] && written=yes
  if (( status != want_status )) || { [ -n "$says" ] && ! grep -qF -- "twomover: $dir/s/set_figure.txt: $says" "$dir/err"; } ||
     { (( want_status == 2 )) && [ "$written" = yes ]; }; then
    bad "compose, $name: status $status (want $want_status), written $written: $(head -c 400 "$dir/err")"
  fi
done
(( failures == 0 )) || fail "$failures cases failed"
echo "settings_lines: every case held"
