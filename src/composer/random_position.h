#pragma once
// Random positions under the configured material.
#include <cstdint>

#include "rules/engine_state.h"

namespace twomover {

// Seeds the state's random stream (one per composer).
void seedRandom(EngineState& state, std::uint64_t seed);
// A seed from the clock and the thread, for runs that need not be repeatable.
std::uint64_t clockSeed();

// A uniform integer from 0 to max inclusive (max >= 0).
std::int32_t randomInt(EngineState& state, std::int32_t max);

// Empties files and rows 1..8 of the board.
void clearBoard(EngineState& state);

// Puts both kings and the configured pieces on random empty squares of the empty
// board: the kings first (the Black king in its zone), then White pawns, Black
// pawns, White knights, Black knights, White bishops, Black bishops, White rooks,
// Black rooks, White queens, Black queens; each file drawn before its row. Leaves
// inCheck = 1 when either king is attacked. The settings must have been validated:
// with material that cannot fit, this would draw for ever.
void placeRandomPosition(EngineState& state);

}  // namespace twomover
