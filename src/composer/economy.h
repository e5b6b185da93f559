#pragma once
#include <cstdint>
#include <functional>

#include "rules/search_state.h"
#include "solver/verdict_kinds.h"

namespace twomover {

// What else a thinned problem must be for a man to stay off the board (fit for the
// run, no farther from its goals). Asked only of a position that is still sound with
// the key kept; it may update what it compares against.
using ThinningDemand = std::function<bool(SearchState& state)>;

// Strips the pieces the problem does not need: every piece but the kings is
// removed in turn (a8, a7, ..., h1) and stays off the board while the position is
// still sound of `kind` (isSoundOfKind) with the key `key`
// made by `keyPiece`, and meets `demand` when one is given. A removal that leaves the
// Black king attacked is put back without solving.
// Ends with one more judgement of the final position, whose keyCount / foundKey /
// keyPiece the caller tests (keyCount is exactly 1 when the position is sound).
void economisePosition(SearchState& state, VerdictKind kind, const KeyMove& key, std::int32_t keyPiece,
                       const ThinningDemand& demand = {});

// Takes the dead wood off the sound problem on state.board, one man or pair at a time
// until none is left: men whose going keeps the key and all the play a judge counts
// (findDeadWood), the problem judged as `kind` reads it. True when the problem that
// remains is sound with the same key (always, unless the board was not sound); the
// solver's fields are those of its decision form.
bool stripDeadWood(SearchState& state, VerdictKind kind);

}  // namespace twomover
