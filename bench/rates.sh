#!/usr/bin/env bash
# Composing and judging rates of one twomover binary, or of two side by side
# (interleaved, so that other work on the machine slows both alike):
#   bench/rates.sh [-n positions] [-r repeats] [-p problems.txt] NEW [OLD]
# Each repeat composes with the default settings (created on first use in a fresh
# directory, seed 1, no pauses) and judges every FEN of the problem file with
# `solve --any-key --json`. Prints the best of the repeats: composed positions per
# second, judged problems per second, and NEW's rates over OLD's. Also checks that
# both binaries compose the same collection and print the same judgements.
set -euo pipefail
positions=300000
repeats=3
problems="$(dirname "$0")/../tests/data/sound_problems.txt"
while getopts "n:r:p:" option; do
  case $option in
    n) positions=$OPTARG ;;
    r) repeats=$OPTARG ;;
    p) problems=$OPTARG ;;
    *) echo "usage: bench/rates.sh [-n positions] [-r repeats] [-p problems.txt] NEW [OLD]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if (( $# < 1 || $# > 2 )); then
  echo "usage: bench/rates.sh [-n positions] [-r repeats] [-p problems.txt] NEW [OLD]" >&2
  exit 2
fi
binaries=()
for binary in "$@"; do
  [[ -x $binary && -f $binary ]] || { echo "rates.sh: $binary is not an executable" >&2; exit 2; }
  binaries+=("$(realpath "$binary")")
done
[[ -r $problems ]] || { echo "rates.sh: cannot read $problems" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The FEN is the first tab-separated field of a line.
cut -f1 "$problems" | grep -v '^$' > "$work/fens.txt"
count=$(wc -l < "$work/fens.txt")

seconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", e - s }'; }
declare -A compose judge
for (( r = 0; r < repeats; ++r )); do
  index=0
  for binary in "${binaries[@]}"; do
    dir="$work/compose-$index-$r"
    mkdir "$dir"
    start=$(date +%s.%N)
    (cd "$dir" && "$binary" compose --headless --no-pause --seed 1 --positions "$positions" > out.txt 2>&1)
    end=$(date +%s.%N)
    compose[$index]="${compose[$index]:-} $(seconds "$start" "$end")"
    start=$(date +%s.%N)
    "$binary" solve --any-key --json < "$work/fens.txt" > "$work/judged-$index.json"
    end=$(date +%s.%N)
    judge[$index]="${judge[$index]:-} $(seconds "$start" "$end")"
    index=$((index + 1))
  done
done
best() { tr ' ' '\n' <<< "$1" | grep -v '^$' | sort -n | head -1; }
printf "%-40s %12s %14s\n" "binary" "positions/s" "judged/s"
index=0
for binary in "$@"; do
  c=$(best "${compose[$index]}")
  j=$(best "${judge[$index]}")
  rate[$index]=$(awk -v n="$positions" -v s="$c" 'BEGIN { printf "%.0f", n / s }')
  judged[$index]=$(awk -v n="$count" -v s="$j" 'BEGIN { printf "%.0f", n / s }')
  printf "%-40s %12s %14s\n" "$binary" "${rate[$index]}" "${judged[$index]}"
  index=$((index + 1))
done
if (( $# == 2 )); then
  printf "%-40s %12s %14s\n" "ratio" "$(awk -v a="${rate[0]}" -v b="${rate[1]}" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="${judged[0]}" -v b="${judged[1]}" 'BEGIN { printf "%.2f", a / b }')"
  cmp -s "$work/compose-0-0/sadachi.pos" "$work/compose-1-0/sadachi.pos" ||
    echo "rates.sh: the two binaries composed different collections" >&2
  cmp -s "$work/judged-0.json" "$work/judged-1.json" ||
    echo "rates.sh: the two binaries printed different judgements" >&2
fi
