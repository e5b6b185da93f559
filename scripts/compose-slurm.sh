#!/usr/bin/env bash
#SBATCH --job-name=twomover
#SBATCH --cpus-per-task=1
#SBATCH --mem=1G
#SBATCH --output=slurm-%A_%a.out
# Composes on a Slurm cluster: a job array of seeded headless workers, each in a
# directory of its own (DIR/workers/ID), then one job that merges them into
# DIR/sadachi.pos once every worker has ended. DIR must be on a file system that
# every node sees; twomover must be on the nodes' PATH (or give it with -b).
#
#   scripts/compose-slurm.sh [-k WORKERS] [-s SEED] [-b TWOMOVER] DIR [COMPOSE OPTIONS...]
#
# submits both jobs (sbatch options such as --time or --partition can be given in
# SBATCH_* environment variables, e.g. SBATCH_TIMELIMIT=24:00:00). Worker ID
# composes with seed SEED+ID. Give the workers a stop, e.g. --seconds 82800 for a
# day's run under a 24-hour limit: a worker stopped by Slurm (SIGTERM) saves
# what it found, and the merge runs after any ending of the array.
set -euo pipefail

usage() { sed -n '6,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

if [ -n "${SLURM_ARRAY_TASK_ID:-}" ]; then
  # One worker of the array: the submission put its settings in the environment.
  dir=$TWOMOVER_DIR
  work="$dir/workers/$SLURM_ARRAY_TASK_ID"
  mkdir -p "$work"
  if [ -f "$dir/set_figure.txt" ]; then cp "$dir/set_figure.txt" "$work/set_figure.txt"; fi
  read -r -a options <<<"$TWOMOVER_OPTIONS"
  exec "$TWOMOVER_BINARY" compose --headless --dir "$work" --seed "$((TWOMOVER_SEED + SLURM_ARRAY_TASK_ID))" \
    "${options[@]}"
fi

workers=16
seed=""
twomover=twomover
while getopts "k:s:b:h" option; do
  case $option in
    k) workers=$OPTARG ;;
    s) seed=$OPTARG ;;
    b) twomover=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
dir=$(realpath -m "$1")
shift
[[ $workers =~ ^[1-9][0-9]*$ ]] || { echo "compose-slurm: -k needs a positive number, not '$workers'" >&2; exit 2; }
seed=${seed:-$(date +%s)}
[[ $seed =~ ^[0-9]+$ ]] || { echo "compose-slurm: -s needs a number, not '$seed'" >&2; exit 2; }
for word in "$@"; do
  [[ $word =~ ^[A-Za-z0-9._=/:-]+$ ]] || { echo "compose-slurm: compose option '$word' has characters this script does not pass on" >&2; exit 2; }
done
command -v sbatch >/dev/null || { echo "compose-slurm: sbatch not found: this script submits to Slurm" >&2; exit 1; }
mkdir -p "$dir/workers"

export TWOMOVER_DIR=$dir TWOMOVER_SEED=$seed TWOMOVER_BINARY=$twomover TWOMOVER_OPTIONS="$*"
array=$(sbatch --parsable --array="1-$workers" --export=ALL "$0")
array=${array%%;*}
# afterany: a worker that ran out of time still saved its problems.
merge=$(sbatch --parsable --dependency="afterany:$array" --job-name=twomover-merge --export=ALL \
  --output="$dir/merge-%j.out" \
  --wrap="shopt -s nullglob; set -- \"\$TWOMOVER_DIR\"/workers/*/sadachi.pos; \"\$TWOMOVER_BINARY\" merge \"\${@%/sadachi.pos}\" --into \"\$TWOMOVER_DIR\"")
echo "compose-slurm: workers in job array $array (1-$workers, seeds $((seed + 1)) to $((seed + workers))); merge in job ${merge%%;*} into $dir"
