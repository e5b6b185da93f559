#pragma once
// Construction, as a judge reads it, from the play of a sound judgement: frozen men,
// piece defences, Black force in distinct mates, repeated mates, counted tries and
// the key that only takes flights. Internal to src/quality.
#include <vector>

#include "quality/judgement.h"

namespace twomover::quality {

// Fills those fields of a sound judgement of `diagram` whose play, tries and changed
// and added mates are judged. `diagramBlack` holds Black's legal moves in the diagram with Black
// to move (also when White stands in check there and the set play is empty).
void judgeConstruction(Judgement& judgement, const Board& diagram, const std::vector<Move>& diagramBlack);

}  // namespace twomover::quality
