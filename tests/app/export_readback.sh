#!/usr/bin/env bash
# The exports of a composed collection read back by independent readers: PGN and
# EPD by chess.js (every move, variation, try, mate and best move checked), PGN
# by pgn-extract too (any warning fails), YAML by PyYAML where Python has it. The
# collection mixes pawnless problems and promotion keys, merged from two seeded runs,
# with stored threat problems (one of four threats) and a checking key beside them.
#   export_readback.sh TWOMOVER READBACK_DIR
set -euo pipefail
twomover=$1
readback=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "export_readback: $*" >&2; exit 1; }
[ -d "$readback/node_modules/chess.js" ] ||
  fail "chess.js is not installed in $readback; run scripts/install-deps.sh (it runs npm ci there)"
# Debian installs pgn-extract among the games, off root's PATH.
pgn_extract=$(command -v pgn-extract || command -v /usr/games/pgn-extract) ||
  fail "pgn-extract is not installed; run scripts/install-deps.sh"

mkdir "$dir/light" "$dir/pawns"
printf '0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n' > "$dir/light/set_figure.txt"
"$twomover" compose --headless --dir "$dir/light" --seed 5 --problems 4 --no-pause > /dev/null 2>&1
# The default settings: a White pawn, knight, bishop and rook against a pawn.
"$twomover" compose --headless --dir "$dir/pawns" --seed 2026 --problems 3 --no-pause > /dev/null 2>&1
# Hand-checked (tests/library/library_fixture.h): 1.Bg7! (2.Rf8#), 1.Bh4! (2.Qc6#),
# 1.Rg4+! and 1.Rf6! with four threats (2.Qf3#, 2.Qe6#, 2.Qe5#, 2.Qd3#); a Fleck,
# 1.Qe5! (2.Sa4#, 2.Qb5#), and the try 1.Sc6? (2.Qd4#, 2.Qe6#), whose separations
# of the threats stand as variations (tests/library/solution_text_test.cpp).
mkdir "$dir/threats"
printf '%s Computer\n' 3R4/2N1pk1K/8/n7/8/8/1B6/8 8/3k4/1K3Q2/8/8/4p3/3P4/4B3 8/8/8/8/1K1R4/2N3k1/4Q3/8 \
  8/2p5/2R5/3Q4/8/2K1k3/8/8 1K6/3p4/2kr4/8/8/2N5/2R5/4Q3 1b6/3B4/8/NK1k4/8/4Q3/5n2/8 |
  awk -f "$(dirname "$0")/fen_record.awk" > "$dir/threats/sadachi.pos"
"$twomover" merge "$dir/light" "$dir/pawns" "$dir/threats" --into "$dir/all" > /dev/null

# The positions the exports must hold, in the collection's order, from list --json.
"$twomover" list --dir "$dir/all" --json > "$dir/list.json"
node -e 'const l = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
         for (const p of l) if (p.sound) console.log(p.fen);' "$dir/list.json" > "$dir/fens.txt"
[ "$(wc -l < "$dir/fens.txt")" -eq 13 ] || fail "expected 13 sound problems, list says: $(cat "$dir/fens.txt")"
grep -q '{threat: 2.Rf8#}' <("$twomover" export --dir "$dir/all" --format pgn) || fail "the PGN gives no threat"

for format in pgn epd; do
  "$twomover" export --dir "$dir/all" --format "$format" -o "$dir/all.$format" || fail "export $format failed"
  node "$readback/check_exports.mjs" "$format" "$dir/all.$format" "$dir/fens.txt" || fail "$format does not read back"
done
# -r: check every game, move and variation, and report; -s: nothing else.
warnings=$("$pgn_extract" -r -s "$dir/all.pgn" 2>&1) || fail "pgn-extract failed: $warnings"
[ -z "$warnings" ] || fail "pgn-extract warns: $warnings"
echo "pgn: pgn-extract reads every game without a warning"

"$twomover" export --dir "$dir/all" --format yaml-full -o "$dir/all.yaml"
"$twomover" export --dir "$dir/all" --format yaml -o "$dir/entries.yaml"
if python3 -c 'import yaml' 2>/dev/null; then
  python3 - "$dir/all.yaml" "$dir/fens.txt" "$dir/entries.yaml" <<'PY' || fail "the YAML does not read back"
import sys, yaml
docs = list(yaml.safe_load_all(open(sys.argv[1], encoding="utf-8")))
fens = open(sys.argv[2]).read().split()
fens = [" ".join(fens[i:i + 6]) for i in range(0, len(fens), 6)]
assert [d["fen"] for d in docs] == fens, "positions differ"
entries = list(yaml.safe_load_all(open(sys.argv[3], encoding="utf-8")))
assert len(entries) == len(docs)
for d, e in zip(docs, entries):
    assert d["stipulation"] == "#2" and e["stipulation"] == "#2"
    assert d["solution"].splitlines()[0].startswith("1."), d["solution"]
    assert isinstance(d["keywords"], list) and all(isinstance(k, str) for k in d["keywords"])
    men = len(d["algebraic"]["white"]) + len(d["algebraic"]["black"])
    assert men == sum(c.isalpha() for c in d["fen"].split()[0]), d
    # The database's entry: its fields, the same men with knights as S.
    assert set(e) <= {"authors", "stipulation", "algebraic", "options", "solution", "keywords", "comments"}, e
    for side in ("white", "black"):
        assert e["algebraic"][side] == [p.replace("N", "S", 1) for p in d["algebraic"][side]], e
    # A threat: its own field of ours, in Popeye's words in the entry.
    assert ("threat" in d) == ("! threat:" in e["solution"]), (d, e)
    assert all(isinstance(t, str) and t.endswith("#") for t in d.get("threat", [])), d
threats = sum("threat" in d for d in docs)
assert threats == 5, f"{threats} problems with a threat"
print(f"yaml: {len(docs)} problems read back with PyYAML, as entries of the database and with all our fields")
PY
else
  echo "yaml: PyYAML is not available here; the unit tests read it back with yaml-cpp"
fi
