# Checks shared by the end-to-end scripts; sourced, not run.
here=$(dirname "${BASH_SOURCE[0]}")

# The placements of the records of sadachi.pos FILE, one per line; fails on a
# line that is not a whole record.
record_placements() {
  local placements
  placements=$(LC_ALL=C awk -f "$here/record_fens.awk" "$1")
  if grep -q '^malformed' <<<"$placements"; then
    echo "$1: $(grep -m1 '^malformed' <<<"$placements") is not a whole record" >&2
    return 1
  fi
  [ -z "$placements" ] || printf '%s\n' "$placements"
}

# Every problem printed in PRINTED (lines "<FEN> 1.<key>!") is a record of FILE,
# each as often as it was printed at least.
printed_problems_in_file() {
  local file=$1 printed=$2 placements missing
  placements=$(record_placements "$file") || return 1
  missing=$(LC_ALL=C awk 'NR == FNR { have[$1]++; next } { if (have[$1]-- <= 0) print $1 }' \
    <(printf '%s\n' "$placements") "$printed")
  if [ -n "$missing" ]; then
    echo "printed but not in $file: $missing" >&2
    return 1
  fi
}
