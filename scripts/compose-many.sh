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
#   (--problems, --positions or --seconds), or stop them all with Ctrl-C (or
#   SIGTERM): every worker saves what it found, the merge still runs, and the
#   script says it was stopped and exits 0. A worker that fails for another
#   reason is named, and the script exits after merging the others: with 2 when a
#   worker refused its input (exit 2: bad settings or options), else with 1.
#
# Running it again adds to the same worker directories; use a new seed, or the
# workers find their earlier problems again (and the merge drops them).
set -euo pipefail

usage() { sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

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

if [ "$workers" -eq 1 ]; then noun=worker; else noun=workers; fi
echo "compose-many: $workers $noun, $jobs at a time, seeds $((seed + 1)) to $((seed + workers)), in $dir/workers" >&2
# GNU parallel runs in a session of its own, so a terminal's Ctrl-C reaches only
# this script: parallel, on a SIGINT of its own, would kill the workers within
# half a second, save or no save. The script stops them itself: parallel starts
# no new worker (SIGHUP), every running worker gets SIGTERM, saves and ends, and
# parallel reaps them all and logs how each ended. -q quotes every word, so
# directories and options with blanks pass unchanged.
joblog=$dir/workers/joblog
rm -f "$joblog"
setsid parallel -q --jobs "$jobs" --line-buffer --tag --tagstring 'worker {1}' --joblog "$joblog" \
  "$twomover" compose --headless --dir "$dir/workers/{1}" --seed "{2}" "$@" \
  ::: "${ids[@]}" :::+ "${seeds[@]}" &
parallel_pid=$!

# The processes whose parent is $1 (each worker is one, in a process group of its own).
children() {
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2> /dev/null < "$stat" || continue
    read -r -a fields <<<"${line##*) }"  # after the command name, which may hold blanks
    if [ "${fields[1]:-}" = "$1" ]; then echo "${stat//[!0-9]/}"; fi
  done
}
# Each worker is told once (a second signal would interrupt its saving, were it
# not the composer).
signalled=" "
stop_workers() {
  local worker
  for worker in $(children "$parallel_pid"); do
    [[ $signalled == *" $worker "* ]] && continue
    kill -TERM -- "-$worker" 2> /dev/null || true
    signalled+="$worker "
  done
}
stopped=0
stop() {
  if [ "$stopped" -eq 0 ] && [ -n "$parallel_pid" ]; then
    echo "compose-many: stopping: every worker saves what it found, then the merge runs" >&2
    kill -HUP "$parallel_pid" 2> /dev/null || true
    stop_workers
  fi
  stopped=1
}
trap stop INT TERM HUP
# `wait` returns early when a signal comes; keep waiting until parallel has ended.
# A worker that parallel started just before it heard the SIGHUP is stopped too.
while kill -0 "$parallel_pid" 2> /dev/null; do
  if [ "$stopped" -eq 1 ]; then stop_workers; sleep 0.2 || true; else wait "$parallel_pid" || true; fi
done
status=0
wait "$parallel_pid" || status=$?
parallel_pid=""

# How each worker ended, from parallel's log (Seq is the worker's number; Exitval, Signal).
failed=()
bad_input=0
if [ -f "$joblog" ]; then
  while IFS=$'\t' read -r seq _ _ _ _ _ exitval signal _; do
    [[ $seq =~ ^[0-9]+$ ]] || continue
    if [ "$signal" != 0 ]; then
      failed+=("worker $seq failed: killed by signal $signal")
    elif [ "$exitval" != 0 ]; then
      failed+=("worker $seq failed: exit status $exitval")
      if [ "$exitval" = 2 ]; then bad_input=1; fi
    fi
  done < "$joblog"
fi

worker_dirs=()
for i in "${ids[@]}"; do
  if [ -f "$dir/workers/$i/sadachi.pos" ]; then worker_dirs+=("$dir/workers/$i"); fi
done
if [ ${#worker_dirs[@]} -gt 0 ]; then
  "$twomover" merge "${worker_dirs[@]}" --into "$dir" || { echo "compose-many: the merge failed" >&2; exit 1; }
elif [ "$stopped" -eq 0 ] || [ ${#failed[@]} -gt 0 ]; then
  echo "compose-many: no worker left a collection" >&2
fi
if [ ${#failed[@]} -gt 0 ]; then
  for f in "${failed[@]}"; do echo "compose-many: $f (see its lines above)" >&2; done
  if [ "$stopped" -eq 1 ]; then echo "compose-many: stopped; the other workers saved, and what they stored is merged" >&2; fi
  # A worker's bad input stays bad input: the same exit status as twomover's own.
  if [ "$bad_input" -eq 1 ]; then exit 2; fi
  exit 1
fi
if [ "$stopped" -eq 1 ]; then
  echo "compose-many: stopped; every worker saved, and what they stored is merged" >&2
elif [ "$status" -ne 0 ]; then
  echo "compose-many: GNU parallel ended with status $status; what the workers stored is merged" >&2
  exit 1
elif [ ${#worker_dirs[@]} -eq 0 ]; then
  exit 1
fi
