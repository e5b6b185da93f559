#!/usr/bin/env bash
# The folders include one another only down the layers: each folder of src/ names
# the folders it may include from, and every include of the project is by its
# folder ("files/collection.h"), so nothing slips past by a path of its own. Only
# src/window includes Qt. First shown to catch includes planted in a small tree.
#   layers.sh SRC
set -uo pipefail
src=${1:?usage: layers.sh SRC}
[[ -d $src/rules ]] || { echo "layers: $src is no source tree (it has no rules folder)" >&2; exit 2; }

declare -A knows=(
  [rules]=""
  [solver]="rules"
  [files]="rules"
  [quality]="rules solver"
  [diagram]="rules"
  [composer]="rules solver quality files"
  [library]="rules solver quality files diagram"
  [window]="rules solver quality files diagram composer library"
  [app]="rules solver quality files diagram composer library window"
)

# Prints each include that breaks the layers under $1; succeeds when there is none.
check() {
  local root=$1 found=0 folder file line target
  for folder in "${!knows[@]}"; do
    [[ -d $root/$folder ]] || continue
    while IFS= read -r -d '' file; do
      while IFS= read -r line; do
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
          target=${BASH_REMATCH[1]}
          local dir=${target%%/*}
          if [[ $target != */* || -z ${knows[$dir]+set} ]]; then
            echo "${file#"$root"/}: includes \"$target\", not by a folder of src/"
            found=1
          elif [[ $dir != "$folder" && " ${knows[$folder]} " != *" $dir "* ]]; then
            echo "${file#"$root"/}: includes \"$target\"; $folder knows only: ${knows[$folder]:-itself}"
            found=1
          fi
        elif [[ $folder != window && $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<Q ]]; then
          echo "${file#"$root"/}: includes Qt (${line#*include}); only window does"
          found=1
        fi
      done < "$file"
    done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0)
  done
  return $found
}

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted"/{files,quality,rules}
printf '#include "rules/fen.h"\n#include "quality/play.h"\n' > "$planted/files/a.h"
printf '#include <vector>\n#include "solver/solver.h"\n#include  "files/collection.h"\n' > "$planted/quality/b.cpp"
printf '#include <QWidget>\n#include "../files/c.h"\n' > "$planted/rules/c.h"
expected=$'files/a.h: includes "quality/play.h"; files knows only: rules
quality/b.cpp: includes "files/collection.h"; quality knows only: rules solver
rules/c.h: includes Qt ( <QWidget>); only window does
rules/c.h: includes "../files/c.h", not by a folder of src/'
caught=$(check "$planted" | sort)
if [[ $caught != "$(sort <<< "$expected")" ]]; then
  printf 'layers: the check does not catch the planted includes; it said:\n%s\n' "$caught" >&2
  exit 1
fi

if ! check "$src"; then
  echo "layers: includes against the layers above" >&2
  exit 1
fi
echo "layers: every include of $src follows the layers"
