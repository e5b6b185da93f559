#!/usr/bin/env bash
# The Slurm script's own logic, with a stand-in for sbatch that runs each array
# task and then the dependent merge job on this machine, in submission order (no
# cluster here): the workers compose with their seeds in their own directories,
# and the merge collects them without repeats.
#   compose_slurm.sh TWOMOVER SCRIPT
set -euo pipefail
twomover=$(realpath "$1")
script=$(realpath "$2")
here=$(dirname "$0")
source "$here/collection_checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "compose_slurm: $*" >&2; exit 1; }

mkdir "$dir/bin"
cat > "$dir/bin/sbatch" <<'FAKE'
#!/usr/bin/env bash
# Stand-in: records its arguments, runs the job at once, prints a job id.
echo "sbatch $*" >> "$FAKE_SBATCH_LOG"
array="" wrap="" output=""
script=()
for a in "$@"; do
  case $a in
    --array=*) array=${a#--array=} ;;
    --wrap=*) wrap=${a#--wrap=} ;;
    --*) ;;
    *) script+=("$a") ;;
  esac
done
if [ -n "$wrap" ]; then
  bash -c "$wrap" >> "$FAKE_SBATCH_LOG" 2>&1
  echo 2002
else
  for ((i = ${array%-*}; i <= ${array#*-}; ++i)); do
    SLURM_ARRAY_TASK_ID=$i bash "${script[@]}" > /dev/null 2>> "$FAKE_SBATCH_LOG"
  done
  echo "1001;cluster"
fi
FAKE
chmod +x "$dir/bin/sbatch"
export FAKE_SBATCH_LOG=$dir/sbatch.log

printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/set_figure.txt"
out=$(PATH="$dir/bin:$PATH" bash "$script" -k 3 -s 40 -b "$twomover" "$dir" --problems 2 --no-pause) ||
  fail "the script failed: $(cat "$FAKE_SBATCH_LOG")"
grep -q "workers in job array 1001 (1-3, seeds 41 to 43); merge in job 2002" <<<"$out" || fail "unexpected: $out"
grep -q -- "--dependency=afterany:1001" "$FAKE_SBATCH_LOG" || fail "the merge does not wait for the array"

for i in 1 2 3; do
  # Each worker composed as the same seed composes alone.
  mkdir "$dir/alone$i"
  cp "$dir/set_figure.txt" "$dir/alone$i/"
  "$twomover" compose --headless --dir "$dir/alone$i" --seed $((40 + i)) --problems 2 --no-pause > /dev/null 2>&1
  cmp -s "$dir/alone$i/sadachi.pos" "$dir/workers/$i/sadachi.pos" || fail "worker $i differs from seed $((40 + i)) alone"
done
merged=$(record_placements "$dir/sadachi.pos") || fail "broken merge"
count=$(printf '%s\n' "$merged" | wc -l)
expected=$(cat "$dir"/workers/*/sadachi.pos | record_placements /dev/stdin | awk -f "$here/canonical_placements.awk" | sort -u | wc -l)
(( count == expected )) || fail "the merge holds $count problems, the workers $expected different ones"
echo "compose_slurm: 3 array tasks composed as their seeds do alone; the merge job collected $count problems"
