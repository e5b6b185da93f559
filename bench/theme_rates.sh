#!/usr/bin/env bash
# How many problems a run toward one theme stores per CPU-hour of its process, counting
# only those that `solve --json` (`solve --any-key --json` for threat runs) judges again
# as showing the theme, dual-free, with no dead wood, no king key and Black force (two
# different mates after two defences by Black men):
#   bench/theme_rates.sh [-s seconds | -n starts] [-e seed] BINARY NAME
# NAME is a folder of examples/themes (with "grimshaw-block" for the block Grimshaw);
# the run is the README's for that theme, in a fresh directory with the folder's
# settings, seeded, without pauses, for so many seconds or (the same work on a busy
# machine as on an idle one) so many starts of the search. Prints the seed, the CPU seconds (user and system),
# the problems stored, those that pass, and the rate per CPU-hour.
set -euo pipefail
limit=(--seconds 150)
seed=1
names="black-correction self-block grimshaw grimshaw-block fleck dombrovskis le-grand half-pin novotny reciprocal-change cyclic-change"
while getopts "s:n:e:h" option; do
  case $option in
    h) echo "usage: bench/theme_rates.sh [-s seconds | -n starts] [-e seed] BINARY NAME"
       echo "NAME: one of $names"; exit 0 ;;
    s) limit=(--seconds "$OPTARG") ;;
    n) limit=(--positions "$OPTARG") ;;
    e) seed=$OPTARG ;;
    *) echo "usage: bench/theme_rates.sh [-s seconds | -n starts] [-e seed] BINARY NAME" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if (( $# != 2 )); then
  echo "usage: bench/theme_rates.sh [-s seconds | -n starts] [-e seed] BINARY NAME" >&2
  exit 2
fi
binary=$(realpath "$1")
name=$2
[[ -x $binary && -f $binary ]] || { echo "theme_rates.sh: $1 is not an executable" >&2; exit 2; }
folder=$name
options=(--improve --any-key-piece)
solve=(solve --json)
case $name in
  black-correction) theme="black correction" ;;
  self-block) theme=self-block; options+=(--min-black-defences 3) ;;
  grimshaw-block) theme=grimshaw; folder=grimshaw ;;
  reciprocal-change) theme="reciprocal change" ;;
  cyclic-change) theme="cyclic change" ;;
  grimshaw | fleck | dombrovskis | half-pin | novotny) theme=$name; options+=(--threats) ;;
  le-grand) theme="le grand"; options+=(--threats) ;;
  *) echo "theme_rates.sh: no run for \"$name\"; one of: $names" >&2; exit 2 ;;
esac
[[ " ${options[*]} " == *" --threats "* ]] && solve=(solve --any-key --json)
settings="$(dirname "$0")/../examples/themes/$folder/set_figure.txt"
[[ -r $settings ]] || { echo "theme_rates.sh: cannot read $settings" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$settings" "$work/set_figure.txt"
/usr/bin/time -f "%U %S" -o "$work/cpu" "$binary" compose --dir "$work" --headless --no-pause --seed "$seed" \
  "${limit[@]}" "${options[@]}" --theme "$theme" > "$work/out.txt" 2> "$work/err.txt"
cpu=$(awk '{ printf "%.1f", $1 + $2 }' "$work/cpu")
fens="$work/fens.txt"
"$binary" list --dir "$work" --json 2> /dev/null | python3 -c '
import json, sys
for problem in json.load(sys.stdin):
    print(problem["fen"])' > "$fens" || true
stored=$(grep -c . "$fens" || true)
passed=0
if (( stored > 0 )); then
  passed=$("$binary" "${solve[@]}" < "$fens" | THEME="$theme" python3 -c '
import json, os, sys
theme = os.environ["THEME"]
passed = 0
for line in sys.stdin:
    a = json.loads(line).get("analysis", {})
    if theme == "self-block":
        # A motif, shown by a defence and its mate; the run asks three piece defences too.
        shown = a.get("pieceDefences", 0) >= 3 and any(
            theme in motifs for d in a.get("defences", []) for motifs in d.get("motifs", {}).values())
    else:
        shown = theme in a.get("themes", [])
    ok = (a.get("sound") and shown and a.get("duals", 1) == 0
          and not a.get("kingKey") and not a["deadWood"]["men"] and not a["deadWood"]["pairs"]
          and a.get("blackForceMates", 0) >= 2 and a.get("blackForceDefences", 0) >= 2)
    passed += bool(ok)
print(passed)')
fi
rate=$(awk -v n="$passed" -v s="$cpu" 'BEGIN { printf "%.0f", (s > 0 ? 3600 * n / s : 0) }')
printf "%s seed %s: %s of %s stored pass in %s CPU s: %s per CPU-hour\n" "$name" "$seed" "$passed" "$stored" "$cpu" "$rate"
