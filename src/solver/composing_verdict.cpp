#include "solver/composing_verdict.h"

#include "solver/general_verdict.h"
#include "solver/solver.h"

namespace twomover {

bool isSoundOfKind(SearchState& s) {
  if (s.problemKind == ProblemKind::kBlock) return isSoundProblem(s);
  ThreatProblem problem;
  const bool sound = isSoundThreatProblem(s, problem) && problem.defences >= s.minDefences;
  s.keyCount = sound ? 1 : 0;
  if (sound) {
    s.foundKey = KeyMove{problem.key.fromFile, problem.key.fromRow, problem.key.toFile, problem.key.toRow};
    s.keyPiece = problem.key.mover;
  }
  return sound;
}

}  // namespace twomover
