#pragma once
// Shared helpers of the tests: positions from FEN placements, move lists as text.
#include <memory>
#include <string>

#include "rules/engine_state.h"
#include "rules/fen.h"

namespace twomover::testing {

// A fresh state on the heap (it holds several large move lists).
inline std::unique_ptr<EngineState> newState() {
  auto state = std::make_unique<EngineState>();
  fillShadeGrid(*state);
  return state;
}

inline std::unique_ptr<EngineState> stateWith(const std::string& placement) {
  auto state = newState();
  state->board = parsePlacement(placement);
  return state;
}

// "e2e4", "e7e8q" (promotion), "e5d6ep" (en passant).
inline std::string uciName(const Move& m) {
  std::string s = squareName(m.fromFile, m.fromRow) + squareName(m.toFile, m.toRow);
  const PieceCode placed = typeOf(m.placed);
  if (placed == kEnPassant) return s + "ep";
  if (placed != typeOf(m.mover)) {
    switch (placed) {
      case kKnight: return s + "n";
      case kBishop: return s + "b";
      case kRook: return s + "r";
      case kQueen: return s + "q";
      default: break;
    }
  }
  return s;
}

// The list in its order, names separated by blanks.
inline std::string listText(const MoveList& list) {
  std::string out;
  for (int i = 1; i <= list.count; ++i) {
    if (i > 1) out += ' ';
    out += uciName(list[i]);
  }
  return out;
}

}  // namespace twomover::testing
