#pragma once
// A problem's play as plain moves, for telling two problems apart by their play: the
// key and each Black reply with its distinct mates, each move named by its man's kind
// and square in the diagram, where it goes and the piece it promotes to. The judgement
// tells it (quality/repeat_play.h); the index of repeats compares it and its images
// (files/repeat_index.h), knowing nothing of the judgement.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "rules/search_state.h"

namespace twomover {

struct PlayStep {
  PieceCode kind = 0;
  std::int8_t fromFile = 0, fromRow = 0, toFile = 0, toRow = 0;
  PieceCode promotion = 0;  // 0 when none
  auto operator<=>(const PlayStep&) const = default;
};

struct ProblemPlay {
  PlayStep key;
  std::vector<std::pair<PlayStep, std::vector<PlayStep>>> lines;
  bool operator==(const ProblemPlay&) const = default;
};

// The play of a board when it is a sound problem, none otherwise.
using PlayOfBoard = std::function<std::optional<ProblemPlay>(const Board&)>;

}  // namespace twomover
