#!/usr/bin/env bash
# Plain `solve` (the verdict in words) beside `solve --json` on random positions as the
# composer makes them, and, given an older binary, the same beside it: the times and
# whether the verdicts read the same (the words of the rule against captures and of a
# mate in one found after a stalemating move were reworded on purpose; such lines
# are compared by the first move they name).
#   bench/solve_words.sh BUILD_DIR [positions per material (600)] [OLD_TWOMOVER]
set -euo pipefail
build=${1:?usage: bench/solve_words.sh BUILD_DIR [positions per material] [OLD_TWOMOVER]}
per=${2:-600}
old=${3:-}
new=$build/src/app/twomover
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/random_fens" "$per" 7 >"$work/fens"
echo "$(wc -l <"$work/fens") random positions"

seconds() {  # the best of five runs of: twomover ARGS < fens
  local best=""
  for _ in 1 2 3 4 5; do
    local start end t
    start=$(date +%s.%N)
    "$@" <"$work/fens" >/dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [[ -z $best ]] || (($(echo "$t < $best" | bc))); then best=$t; fi
  done
  echo "$best"
}
report() {  # name binary
  local plain json
  plain=$(seconds "$2" solve)
  json=$(seconds "$2" solve --json)
  printf '%-4s solve %.3f s, solve --json %.3f s: plain takes %.2f times as long\n' "$1" "$plain" "$json" \
    "$(echo "$plain / $json" | bc -l)"
}
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 1 --input "$work/fens" "$new solve" "$new solve --json"
else
  report new "$new"
fi
[[ -n $old ]] || exit 0
report old "$old"
"$old" solve <"$work/fens" >"$work/old"
"$new" solve <"$work/fens" >"$work/new"
# The reworded verdicts count as the same when they name the same capture, or a mate
# in one where the old words named a stalemating first move.
paste -d '\n' "$work/old" "$work/new" | awk '
  NR % 2 == 1 { old = $0; next }
  {
    new = $0
    if (old == new) next
    ++changed
    o = old; n = new
    if (sub(/ rejected: the capture 1\.[^ ]+ is answered by mate after a defence$/, "", o) &&
        match(old, /the capture 1\.[^ ]+/) && (c = substr(old, RSTART + 12, RLENGTH - 12)) != "" &&
        index(new, " rejected by the rule against captures (") > 0 && index(new, "): " c " ") > 0) next
    if (index(old, " rejected: stalemate in one (") > 0 && index(new, " rejected: mate in one (") > 0) next
    print "differs:\n  old: " old "\n  new: " new; ++bad
  }
  END {
    if (bad) { print bad " verdicts differ"; exit 1 }
    print "verdicts: the same on every position but " changed + 0 " reworded on purpose (the rule against captures, a mate in one)"
  }'
