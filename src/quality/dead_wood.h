#pragma once
// Dead wood: a man, or two men together, that can be taken off the board while the
// problem stays whole: sound with the same key and the same threats, every Black reply
// to the key answered by the same mates, the same set play, and every counted try kept
// with its refutation and its play. Kings never are. A man that moves in any of that
// play cannot be taken off without losing it, so only the others are tried, one at a
// time and two at a time.
#include <array>
#include <string>
#include <vector>

#include "quality/motifs.h"
#include "rules/search_state.h"

namespace twomover {

struct Judgement;
struct JudgeOptions;

// One man of the diagram: where it stands and what it is (signed: tells the colour).
struct DeadMan {
  Square square;
  PieceCode man = 0;
  bool operator==(const DeadMan&) const = default;
};

struct DeadWood {
  std::vector<DeadMan> singles;  // in board order, file by file
  // Every two men that can be taken off together, in board order; a pair may hold a single
  // (b7 dead alone, and b6 dead once b7 is gone).
  std::vector<std::array<DeadMan, 2>> pairs;
  // White men (the king aside) that are not dead wood but take no part in the play after
  // the key: taken off, the key and every reply's mates stay, and only the set play or a
  // try is lost. A judge reads them as force spent on the tries. In board order.
  std::vector<DeadMan> idleAfterKey;
  bool empty() const { return singles.empty() && pairs.empty(); }
  bool operator==(const DeadWood&) const = default;
};

// "wNd7", "bPb7": colour, piece letter and square, as problem solvers list men.
std::string deadManName(const DeadMan& man);

// The dead wood of state.board, a sound problem that `judged` judges with `options`
// (its kind for threat play). The board and the solver's results come back unchanged.
DeadWood findDeadWood(SearchState& state, const Judgement& judged, const JudgeOptions& options);

// The same, judging state.board first (with the options, deadWood aside); empty when
// the position is not sound.
DeadWood findDeadWood(SearchState& state, const JudgeOptions& options);

}  // namespace twomover
