#!/usr/bin/env bash
# Composes with K seeded headless workers side by side under GNU parallel, each in
# a directory of its own (DIR/workers/1 ... DIR/workers/K), then merges their
# collections into DIR/sadachi.pos, dropping repeats. The settings are those of
# DIR/set_figure.txt (each worker gets a copy; defaults when there is none).
#
#   scripts/compose-many.sh [-k WORKERS] [-j JOBS] [-s SEED] [-b TWOMOVER] DIR [COMPOSE OPTIONS...]
#
#   -k WORKERS   how many workers (default: the number of cores)
#   -j JOBS      how many run at once (default: WORKERS)
#   -s SEED      worker i composes with seed SEED+i; the same seed and settings give
#                the same collection (default: from the clock)
#   -b TWOMOVER  the program (default: $TWOMOVER, else the build next to this
#                script, else twomover on the PATH)
#   COMPOSE OPTIONS are passed to each worker's `twomover compose --headless`,
#   e.g. --problems 20 --no-pause or --seconds 3600. Give each worker a stop
#   (--problems, --positions or --seconds), or stop them all with Ctrl-C: every
#   worker saves what it found, and the merge still runs.
#
# Running it again adds to the same worker directories; use a new seed, or the
# workers find their earlier problems again (and the merge drops them).
set -euo pipefail

usage() { sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

workers=$(nproc)
jobs=""
seed=""
twomover=${TWOMOVER:-}
while getopts "k:j:s:b:h" option; do
  case $option in
    k) workers=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) seed=$OPTARG ;;
    b) twomover=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
dir=$1
shift
[[ $workers =~ ^[1-9][0-9]*$ ]] || { echo "compose-many: -k needs a positive number, not '$workers'" >&2; exit 2; }
jobs=${jobs:-$workers}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "compose-many: -j needs a positive number, not '$jobs'" >&2; exit 2; }
seed=${seed:-$(date +%s)}
[[ $seed =~ ^[0-9]+$ ]] || { echo "compose-many: -s needs a number, not '$seed'" >&2; exit 2; }
if [ -z "$twomover" ]; then
  built=$(dirname "$0")/../build/src/app/twomover
  if [ -x "$built" ]; then twomover=$built; else twomover=$(command -v twomover || true); fi
fi
[ -n "$twomover" ] && [ -x "$twomover" ] || { echo "compose-many: cannot find twomover; give it with -b" >&2; exit 2; }
command -v parallel >/dev/null || { echo "compose-many: GNU parallel is not installed (Debian package parallel)" >&2; exit 1; }

mkdir -p "$dir/workers"
ids=() seeds=()
for ((i = 1; i <= workers; ++i)); do
  mkdir -p "$dir/workers/$i"
  if [ -f "$dir/set_figure.txt" ]; then cp "$dir/set_figure.txt" "$dir/workers/$i/set_figure.txt"; fi
  ids+=("$i")
  seeds+=("$((seed + i))")
done

echo "compose-many: $workers workers, $jobs at a time, seeds $((seed + 1)) to $((seed + workers)), in $dir/workers" >&2
# -q quotes every word, so directories and options with blanks pass unchanged.
# Ctrl-C reaches parallel and every worker: each saves and ends, and the merge
# below still runs.
stopped=0
trap 'stopped=1' INT TERM
status=0
parallel -q --jobs "$jobs" --line-buffer --tag --tagstring 'worker {1}' \
  "$twomover" compose --headless --dir "$dir/workers/{1}" --seed "{2}" "$@" \
  ::: "${ids[@]}" :::+ "${seeds[@]}" || status=$?
worker_dirs=()
for i in "${ids[@]}"; do
  if [ -f "$dir/workers/$i/sadachi.pos" ]; then worker_dirs+=("$dir/workers/$i"); fi
done
[ ${#worker_dirs[@]} -gt 0 ] || { echo "compose-many: no worker left a collection" >&2; exit 1; }
"$twomover" merge "${worker_dirs[@]}" --into "$dir"
if [ "$stopped" -eq 1 ]; then
  echo "compose-many: stopped; what the workers stored is merged" >&2
elif [ "$status" -ne 0 ]; then
  echo "compose-many: GNU parallel ended with status $status (workers failed, see above); what they stored is merged" >&2
  exit 1
fi
