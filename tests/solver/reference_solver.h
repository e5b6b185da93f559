#pragma once
// A straightforward exhaustive search, step by step as the verdict rules are
// written: every candidate, every defence and every White second move, the
// threat tested for every candidate. It is the yardstick of the fast solver.
#include "rules/engine_state.h"

namespace twomover::reference {

void testThreat(EngineState& state);
void testMatingReply(EngineState& state);
void examineDefences(EngineState& state, const Move& candidate);
void solveMateInTwo(EngineState& state);

}  // namespace twomover::reference
