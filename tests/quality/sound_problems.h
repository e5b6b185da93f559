#pragma once
// Sound problems for the judgement's tests and benchmark: random positions as the
// composer makes them, kept when the decision form calls them sound. Sound positions
// are rare, so each one found also offers its neighbours (one piece removed, or a
// Black pawn or a White knight added), which are sound far more often.
#include <vector>

#include "rules/check.h"
#include "solver/random_positions.h"
#include "solver/solver.h"

namespace twomover::testing {

// Up to `count` distinct sound problems of `material`, with Black not in check;
// gives up after `budget` random positions.
inline std::vector<Board> soundProblems(EngineState& gen, EngineState& s, const Material& material, int count,
                                        long budget, bool withNeighbours = true) {
  std::vector<Board> found;
  auto seen = [&](const Board& b) {
    for (const Board& f : found)
      if (f == b) return true;
    return false;
  };
  auto keep = [&](const Board& b) {
    if (static_cast<int>(found.size()) >= count || seen(b)) return false;
    s.board = b;
    blackKingInCheck(s);
    if (s.inCheck == 1 || !isSoundProblem(s)) return false;
    found.push_back(b);
    return true;
  };
  long tried = 0;
  while (static_cast<int>(found.size()) < count && tried < budget) {
    for (const Board& b : randomPositions(gen, material, 1000)) {
      ++tried;
      if (!keep(b) || !withNeighbours) continue;
      for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) {
          if (typeOf(b[f][r]) == kKing) continue;
          Board v = b;
          v[f][r] = v[f][r] != kEmpty ? kEmpty : (r > 1 && r < 8) ? -kPawn : kKnight;
          keep(v);
        }
    }
  }
  return found;
}

}  // namespace twomover::testing
