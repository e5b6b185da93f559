#pragma once
// The problems of a collection, for telling a repeat. A problem repeats a stored one
// when its position, or an image of it, is stored, or when it has the same Black men
// (the same kinds on the same squares, in an image), the same key and the same whole
// play after the key (each Black reply answered by the same mates). The play of a
// board is the caller's to tell (quality/repeat_play.h); the index asks for it only
// when a new problem has a stored one's Black men, and once for each stored problem.
// An idle White man standing elsewhere makes no new problem.
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/collection.h"
#include "files/collection_index.h"
#include "rules/problem_play.h"
#include "rules/search_state.h"

namespace twomover {

enum class Repeat { kNone, kPosition, kPlay };

class RepeatIndex {
 public:
  explicit RepeatIndex(PlayOfBoard playOf);
  // Indexes records 1 to problemCount (a record that is not a board is skipped).
  RepeatIndex(const ProblemCollection& collection, PlayOfBoard playOf);

  // What the board repeats among the indexed problems; when nothing, indexes it.
  Repeat insert(const Board& board);

 private:
  struct Problem {
    std::array<std::int8_t, 64> men{};
    bool judged = false;
    std::optional<ProblemPlay> play;  // none when the board is no sound problem
  };
  const std::optional<ProblemPlay>& playOf(Problem& problem);
  static Problem problemOf(const Board& board);
  // Whether the board plays as a stored problem; judges `mine`, the board's own
  // entry, when it must, so that its play is not judged again once it is stored.
  bool repeatsPlay(const Board& board, Problem& mine);
  void add(const Board& board, Problem problem);

  PlayOfBoard playOf_;
  CollectionIndex positions_;
  std::vector<Problem> problems_;
  // The stored problems by the key of their Black men in each image: (problem, symmetry).
  std::unordered_map<PositionKey, std::vector<std::pair<std::uint32_t, std::uint8_t>>, PositionKeyHash> byBlackMen_;
};

}  // namespace twomover
