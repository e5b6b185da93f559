#!/usr/bin/env bash
# The search level and the en-passant files are written only where a move is made
# and taken back (and a search starts): rules/legal.h and rules/legal.cpp. Anywhere
# else in src/ a write, a compound assignment, an increment, a non-const reference
# or an address taken of one of those fields is refused. First shown to catch
# writes planted in a small tree.
#   move_state_writers.sh SRC
set -uo pipefail
src=${1:?usage: move_state_writers.sh SRC}
[[ -d $src/rules ]] || { echo "move_state_writers: $src is no source tree (it has no rules folder)" >&2; exit 2; }

field='\b(searchLevel|epFileAfterKey|epFileAfterDefence|epFileAfterSecondMove)\b'
# A write: the field (perhaps closing a conditional) before an assignment operator,
# an increment either side, a reference bound to it that is not const, its address.
writes="$field\\s*\\)*\\s*([-+*/%|&^]|<<|>>)?=(?!=)|(\\+\\+|--)\\s*[\\w.>()*-]*$field|$field\\s*(\\+\\+|--)"
writes+="|(?<!const)\\s+[\\w:]+\\s*&\\s*\\w+\\s*(=|\\{)[^;=]*$field|(?<![&\\w)])&\\s*[\\w.>()*-]*$field"

# Prints each write outside the allowed files under $1; succeeds when there is none.
check() {
  local root=$1 found=0 file rel number text
  while IFS= read -r -d '' file; do
    rel=${file#"$root"/}
    [[ $rel == rules/legal.h || $rel == rules/legal.cpp ]] && continue
    # Comments say what the fields mean; only code writes them.
    while IFS=: read -r number text; do
      # The members' declarations, where they start at zero.
      [[ $rel == rules/search_state.h && $text =~ ^[[:space:]]*std::int32_t[[:space:]]+[A-Za-z]+[[:space:]]*=[[:space:]]*0\;$ ]] && continue
      echo "$rel:$number: writes the search level or an en-passant file:${text}"
      found=1
    done < <(sed 's|//.*||' "$file" | grep -nP "$writes")
  done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)
  return $found
}

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted"/{rules,quality,solver}
cat > "$planted/quality/a.cpp" <<'EOF'
void f(SearchState& s, bool w) {
  s.searchLevel = 2;
  (w ? s.epFileAfterDefence : s.epFileAfterKey) = 3;
  ++s.epFileAfterSecondMove;
  std::int32_t& ep = s.epFileAfterKey;
  s.searchLevel += 1;
  int* p = &s.searchLevel;
}
EOF
cat > "$planted/solver/b.cpp" <<'EOF'
int g(const SearchState& s) {
  // s.searchLevel = 1 is said here, not done.
  if (s.searchLevel == kKeyLevel && s.epFileAfterKey != 0) return s.epFileAfterKey;
  const std::int32_t& ep = s.epFileAfterDefence;
  const int x = s.epFileAfterSecondMove;
  return x + ep + (s.searchLevel >= 2) + (s.searchLevel <= 1) + (s.epFileAfterKey && true);
}
EOF
cat > "$planted/rules/legal.h" <<'EOF'
inline void startHere(SearchState& s) { s.searchLevel = 0; }
EOF
cat > "$planted/rules/search_state.h" <<'EOF'
struct SearchState {
  std::int32_t searchLevel = 0;
  std::int32_t epFileAfterKey = 0;
};
EOF
expected=$'quality/a.cpp:2: writes the search level or an en-passant file:  s.searchLevel = 2;
quality/a.cpp:3: writes the search level or an en-passant file:  (w ? s.epFileAfterDefence : s.epFileAfterKey) = 3;
quality/a.cpp:4: writes the search level or an en-passant file:  ++s.epFileAfterSecondMove;
quality/a.cpp:5: writes the search level or an en-passant file:  std::int32_t& ep = s.epFileAfterKey;
quality/a.cpp:6: writes the search level or an en-passant file:  s.searchLevel += 1;
quality/a.cpp:7: writes the search level or an en-passant file:  int* p = &s.searchLevel;'
caught=$(check "$planted")
if [[ $caught != "$expected" ]]; then
  printf 'move_state_writers: the check does not catch the planted writes alone; it said:\n%s\n' "$caught" >&2
  exit 1
fi

if ! check "$src"; then
  echo "move_state_writers: only the rules' make and unmake (rules/legal.h, rules/legal.cpp) may write these fields" >&2
  exit 1
fi
echo "move_state_writers: only rules/legal.h and rules/legal.cpp write the search level and the en-passant files in $src"
