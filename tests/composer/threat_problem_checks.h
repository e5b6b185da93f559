#pragma once
// What a stored threat problem must be, judged by the exhaustive reference (every
// legal first move, reply and second move), not by the verdict the composer used.
#include <string>

#include "rules/fen.h"
#include "solver/explain.h"
#include "solver/reference_solver.h"
#include "test_support.h"

namespace twomover::testing {

// "" when `placement` is a sound threat two-mover with a quiet threatening key and at
// least `minDefences` defences (the Black moves after which no threat mates), and its
// key is `keyName` as the collection's runs print it ("Re4", when not empty); else what
// it is not.
inline std::string threatProblemFault(const std::string& placement, int minDefences, const std::string& keyName = "") {
  auto s = stateWith(placement);
  const reference::GeneralSolution g = reference::solveGeneral(*s);
  if (!g.shortMates.empty()) return "short mate " + movesText(g.shortMates);
  if (g.keys.size() != 1) return std::to_string(g.keys.size()) + " keys: " + movesText(g.keys);
  const Move& k = g.keys.front();
  s->foundKey = KeyMove{k.fromFile, k.fromRow, k.toFile, k.toRow};
  const std::string key = recordedKeyName(*s);
  if (!keyName.empty() && key != keyName) return "the key is " + key + ", not " + keyName;
  if (!g.quiet.front()) return "the key " + key + " checks or captures";
  if (g.threats.front().empty()) return "the key " + key + " threatens nothing";
  if (static_cast<int>(g.defences.front().size()) < minDefences)
    return "only " + std::to_string(g.defences.front().size()) + " defences: " + movesText(g.defences.front());
  return "";
}

}  // namespace twomover::testing
