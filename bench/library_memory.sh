#!/usr/bin/env bash
# Peak memory (/usr/bin/time -v) of list, export and merge on collections of
# 10,000 and 100,000 problems: a timed run, not a test (minutes at 100,000).
#   bench/library_memory.sh TWOMOVER WORKDIR [SIZES...]   (sizes default: 10000 100000)
# The collections are made in WORKDIR from a few hundred composed problems, each
# shifted over the board and mirrored (shifts that would put a man off the board
# or a pawn on the first or last rank left out); when those run out, repeated.
# They stay in WORKDIR, outside the repository.
set -euo pipefail
twomover=$(realpath "$1")
work=$2
shift 2
if [ $# -gt 0 ]; then sizes=("$@"); else sizes=(10000 100000); fi
here=$(dirname "$(realpath "$0")")
mkdir -p "$work/seed"
if [ ! -s "$work/seed/sadachi.pos" ]; then
  cp "$here/../examples/themes/black-correction/set_figure.txt" "$work/seed/"
  "$twomover" compose --headless --dir "$work/seed" --seed 7 --no-pause --seconds 60 > /dev/null 2>&1
fi
for n in "${sizes[@]}"; do
  mkdir -p "$work/c$n"
  python3 - "$n" "$work/seed/sadachi.pos" "$work/c$n/sadachi.pos" <<'PY'
import sys
n, source, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
records = [l.rstrip('\r\n') for l in open(source, newline='') if len(l) > 320]
fields = lambda r: [int(r[5 * i:5 * i + 5]) for i in range(64)]  # file by file, rank 8 first
out, seen = [], set()
for mirror in (False, True):
    for dy in range(-6, 7):
        for dx in range(-7, 8):
            for r in records:
                g, ok = [0] * 64, True
                for i, v in enumerate(fields(r)):
                    if not v:
                        continue
                    f, k = divmod(i, 8)
                    f = (7 - f if mirror else f) + dx
                    k += dy
                    if not (0 <= f < 8 and 0 <= k < 8) or (abs(v) == 2 and k in (0, 7)):
                        ok = False
                        break
                    g[f * 8 + k] = v
                if ok and tuple(g) not in seen:
                    seen.add(tuple(g))
                    out.append(''.join(f'{v:<5d}' for v in g) + r[320:])
distinct = len(out)
out = [out[i % distinct] for i in range(n)]
open(target, 'w', newline='').write(''.join(r + '\r\n' for r in out))
print(f'{target}: {n} records, {min(n, distinct)} distinct positions')
PY
  for cmd in "list" "list --json" "list --sort score --top 10" "export --format html" "export --format yaml" \
             "export --format pgn" "export --format popeye" "export --format yaml --sort score" "merge"; do
    if [ "$cmd" = merge ]; then
      rm -rf "$work/merged"
      args=(merge "$work/c$n" --into "$work/merged")
    else
      read -ra args <<< "$cmd"
      args+=(--dir "$work/c$n")
    fi
    /usr/bin/time -v "$twomover" "${args[@]}" > /dev/null 2> "$work/time.txt"
    rss=$(awk '/Maximum resident/ {print $NF}' "$work/time.txt")
    elapsed=$(awk '/Elapsed/ {print $NF}' "$work/time.txt")
    printf '%7d  %-36s %6d MB  %s\n' "$n" "$cmd" $((rss / 1024)) "$elapsed"
  done
done
