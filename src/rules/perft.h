#pragma once
// Counting the legal move tree (perft), to compare the rules with other engines.
#include <cstdint>

#include "rules/search_state.h"

namespace twomover {

// The position on state.board with `side` to move; `epFile` (1-8) names the file
// of a pawn of the other side that has just made its double step, else 0. Moves
// then alternate between the levels of White's and Black's moves, so that en
// passant follows every double step at any depth.
void startCounting(SearchState& state, int side, int epFile);

// The number of move sequences of `depth` plies from the position started by
// startCounting, `side` to move. The last ply is counted, not made (nor does
// Stockfish's perft make it) and not listed (countLegalMoves). The board and the
// levels come back unchanged.
std::uint64_t perft(SearchState& state, int side, int depth);

}  // namespace twomover
