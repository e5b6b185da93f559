#!/usr/bin/env bash
# Each theme and motif is one row of its table (quality/themes.cpp, quality/motifs.cpp),
# and everything else reads its names from the row: so no other file of src/ writes a
# theme's or motif's name, or a theme's words, as a string of its own.
#
# The check is on whole string literals, exactly as the row writes them ("grimshaw",
# "Le Grand", "king's cross"): the names are ordinary words too ("mutate", "fleck",
# "changed mates"), and a text that merely contains one ("a blur unless it shows
# Fleck") is no second list of themes. Lines that are comments are left out; so is
# text after " // " on a line. The few literals that stand for something else under
# the same words are listed below, each with the file and how many times; the list
# is exact, so that one gone or one more fails too. First shown to catch a name
# planted in a small tree.
#   theme_names.sh SRC
set -uo pipefail
src=${1:?usage: theme_names.sh SRC}
[[ -f $src/quality/themes.cpp ]] || { echo "theme_names: $src is no source tree (no quality/themes.cpp)" >&2; exit 2; }

# file|literal|times: the same words for another thing.
allowed=(
  # The block kinds' names (the judgement's "blockKind"), which a merit repeats.
  'quality/judgement.cpp|complete block|1'
  'quality/judgement.cpp|mutate|1'
  # Merit kinds keyed to the database's keywords (a merit, not the theme, is matched).
  'library/export_formats.cpp|complete block|1'
  'library/export_formats.cpp|mutate|1'
  'library/export_formats.cpp|changed mates|1'
  # The plural of the counted merit "changed mate".
  'quality/score.cpp|changed mates|1'
  # The score's term for battery mates, a row of the score's table.
  'quality/score.cpp|battery mate|1'
)

# The names and words of every row: '{Theme::kX, "name", "words",' and '{Motif::kX, "name",'.
literals() {
  local root=$1
  {
    grep -oE '^\s*\{Theme::k[A-Za-z]+, "[^"]+", "[^"]+"' "$root/quality/themes.cpp" |
      sed -E 's/.*\{Theme::k[A-Za-z]+, "([^"]+)", "([^"]+)"/\1\n\2/'
    grep -oE '^\s*\{Motif::k[A-Za-z]+, "[^"]+"' "$root/quality/motifs.cpp" | sed -E 's/.*"([^"]+)"/\1/'
  } | awk '!seen[$0]++'
}


# "file|name|times" for each name written in the code of a file outside the tables:
# comment lines dropped, text after " // " cut.
counts() {
  local root=$1 file
  while IFS= read -r -d '' file; do
    local rel=${file#"$root"/}
    [[ $rel == quality/themes.cpp || $rel == quality/motifs.cpp ]] && continue
    awk -v rel="$rel" '!/^[[:space:]]*(\/\/|\/\*|\*)/ { sub(/[[:space:]]\/\/[[:space:]].*$/, ""); print rel "\t" $0 }' "$file"
  done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0) |
    awk -F'\t' -v names="$(literals "$root")" '
      BEGIN { n = split(names, name, "\n") }
      { line = substr($0, length($1) + 2)
        for (i = 1; i <= n; ++i) {
          lit = "\"" name[i] "\""; rest = line
          while ((at = index(rest, lit)) > 0) { ++times[$1 "|" name[i]]; rest = substr(rest, at + length(lit)) }
        } }
      END { for (k in times) print k "|" times[k] }'
}

# Prints each name written outside the tables beyond the allowed ones; succeeds when none.
check() {
  local root=$1 found=0 rows enum name file times key entry
  local kind
  for kind in Theme Motif; do
    local base=${kind,,}s
    rows=$(grep -cE "^\s*\{$kind::k[A-Za-z]+, \"" "$root/quality/$base.cpp")
    enum=$(sed -n "/^enum class $kind /,/^};/p" "$root/quality/$base.h" | grep -cE '^\s*k[A-Za-z]+,')
    if [[ $rows -eq 0 || $rows != "$enum" ]]; then
      echo "quality/$base.cpp: $rows rows read for $enum ${base}; the table's rows are no longer read right"
      return 1
    fi
  done
  declare -A want=() got=() named=()
  for entry in "${allowed[@]}"; do want[${entry%|*}]=${entry##*|}; done
  while IFS= read -r name; do named[$name]=1; done < <(literals "$root")
  while IFS= read -r entry; do got[${entry%|*}]=${entry##*|}; done < <(counts "$root")
  # Of the names the tables have, the allowed ones as often as listed, the rest never.
  for key in "${!want[@]}"; do
    [[ -n ${named[${key#*|}]+set} && -z ${got[$key]+set} ]] && got[$key]=0
  done
  for key in "${!got[@]}"; do
    if [[ ${got[$key]} != "${want[$key]:-0}" ]]; then
      echo "${key%%|*}: \"${key#*|}\" written ${got[$key]} times (${want[$key]:-0} allowed); read it from the table's row"
      found=1
    fi
  done
  return $found
}

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted"/{quality,library}
printf 'enum class Theme : int {\n  kGrimshaw,\n  kMutate,\n};\n' > "$planted/quality/themes.h"
printf '    {Theme::kGrimshaw, "grimshaw", "Grimshaw", "Grimshaw",\n    {Theme::kMutate, "mutate", "mutate",\n' \
  > "$planted/quality/themes.cpp"
printf 'enum class Motif : int {\n  kSelfBlock,\n};\n' > "$planted/quality/motifs.h"
printf '    {Motif::kSelfBlock, "self-block", "Selfblock",\n' > "$planted/quality/motifs.cpp"
printf 'const char* a = "Grimshaw";\n// "grimshaw" in a comment\nconst char* b = "a blur unless it shows mutate";\n' \
  > "$planted/library/a.cpp"
printf 'f("self-block");  // "mutate"\n' > "$planted/library/b.cpp"
expected=$'library/a.cpp: "Grimshaw" written 1 times (0 allowed); read it from the table\'s row
library/b.cpp: "self-block" written 1 times (0 allowed); read it from the table\'s row
quality/judgement.cpp: "mutate" written 0 times (1 allowed); read it from the table\'s row
library/export_formats.cpp: "mutate" written 0 times (1 allowed); read it from the table\'s row'
caught=$(check "$planted" | sort)
# The allowed literals of the real tree are missing from the planted one: those lines
# show that the list is held exactly.
if [[ $caught != "$(sort <<< "$expected")" ]]; then
  printf 'theme_names: the check does not catch the planted names; it said:\n%s\n' "$caught" >&2
  exit 1
fi

if ! check "$src"; then
  echo "theme_names: names of themes or motifs written outside their tables" >&2
  exit 1
fi
echo "theme_names: every theme's and motif's name in $src comes from its table"
