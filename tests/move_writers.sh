#!/usr/bin/env bash
# Moves and phases are facts until a writer prints them: what a notation adds to a
# move, and the names of phases, are written in one file each, so that nothing else
# builds them by hand or reads them back out of a text. Comments do not count.
# First shown to catch words planted in a small tree.
#   move_writers.sh SRC
set -uo pipefail
src=${1:?usage: move_writers.sh SRC}
[[ -d $src/rules ]] || { echo "move_writers: $src is no source tree (it has no rules folder)" >&2; exit 2; }

# The word (as a string literal of the code) and the one file that may write it.
words=('" e.p."' '" ep."' '"try 1."' '"key 1."')
owners=(rules/move_fact.cpp library/popeye_solution.cpp quality/phases.cpp quality/phases.cpp)

# Prints each place under $1 that writes a word outside its file; succeeds when none.
check() {
  local root=$1 found=0 i file
  for i in "${!words[@]}"; do
    while IFS= read -r -d '' file; do
      [[ ${file#"$root"/} == "${owners[$i]}" ]] && continue
      # Each line without its comment: the words only count as code.
      if sed 's://.*$::' "$file" | grep -qF -- "${words[$i]}"; then
        echo "${file#"$root"/}: writes ${words[$i]}, which only ${owners[$i]} writes"
        found=1
      fi
    done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  done
  return $found
}

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted"/{library,quality,rules}
printf 'std::string a = name + " e.p.";\n' > "$planted/library/a.cpp"
printf '// "try 1." in a comment\nbool b = name.find(" ep.") != npos;\n' > "$planted/quality/b.h"
printf 'return "key 1." + n;  // and " e.p."\n' > "$planted/rules/move_fact.cpp"
expected=$'library/a.cpp: writes " e.p.", which only rules/move_fact.cpp writes
quality/b.h: writes " ep.", which only library/popeye_solution.cpp writes
rules/move_fact.cpp: writes "key 1.", which only quality/phases.cpp writes'
caught=$(check "$planted" | sort)
if [[ $caught != "$(sort <<< "$expected")" ]]; then
  printf 'move_writers: the check does not catch the planted words; it said:\n%s\n' "$caught" >&2
  exit 1
fi

if ! check "$src"; then
  echo "move_writers: move or phase words written outside their writers" >&2
  exit 1
fi
echo "move_writers: every move and phase word of $src is written by its writer"
