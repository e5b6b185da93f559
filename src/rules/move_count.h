#pragma once
// How many legal moves a side has, counted without listing them: each kind of
// piece as a set, the order of the list not mattering to a count.
#include "rules/search_state.h"

namespace twomover {

struct Forces;

// How many moves legalMovesInto lists for `side`, with `forces` in step with the
// board. En passant is still made on the board, and a side without its king or
// with two goes through the list; the board comes back unchanged.
int countLegalMoves(SearchState& state, int side, const Forces& forces);

}  // namespace twomover
