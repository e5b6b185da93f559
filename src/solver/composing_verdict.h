#pragma once
// The verdict a composing run holds its problems to, of the kind the run asks for.
#include "rules/search_state.h"

namespace twomover {

// Whether state.board is sound in the sense of state.problemKind, with at least
// state.minDefences defences after the key:
// - a block problem: isSoundProblem (solver.h), its rules and its defences;
// - a threat problem: isSoundThreatProblem (general_verdict.h), a sound mate in two
//   whose key is quiet and threatens, its defences those after which no threat mates
//   (no king move among them is needed).
// When true, keyCount is 1 and foundKey / keyPiece are the key's; when false, keyCount
// is not 1. Stops as soon as the answer is known; the board comes back unchanged.
bool isSoundOfKind(SearchState& state);

}  // namespace twomover
