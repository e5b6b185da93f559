#pragma once
// The problems of a collection, for telling a repeat. A problem repeats a stored one
// when its position, or an image of it, is stored, or when it has the same Black men
// (the same kinds on the same squares, in an image), the same key and the same whole
// play after the key: each Black reply answered by the same mates, told apart as "the
// same mate" does (the same White man, followed through the key, to the same square,
// promoting to the same piece). An idle White man standing elsewhere makes no new
// problem.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/collection.h"
#include "files/collection_index.h"
#include "rules/search_state.h"

namespace twomover {

enum class Repeat { kNone, kPosition, kPlay };

class RepeatIndex {
 public:
  // `kind`: the verdict (isSoundOfKind) that tells a sound problem and its key for a
  // repeat by play.
  explicit RepeatIndex(ProblemKind kind = ProblemKind::kBlock);
  // Indexes records 1 to problemCount (a record that is not a board is skipped). The
  // play of a stored problem is judged only when a new problem has its Black men, and
  // then once.
  explicit RepeatIndex(const ProblemCollection& collection, ProblemKind kind = ProblemKind::kBlock);
  ~RepeatIndex();
  RepeatIndex(RepeatIndex&&) noexcept;
  RepeatIndex& operator=(RepeatIndex&&) noexcept;

  // What the board repeats among the indexed problems; when nothing, indexes it.
  Repeat insert(const Board& board);

  // A move of the play: the man by its kind and its square in the diagram, where it
  // goes, and the piece it promotes to (0 when none).
  struct Step {
    PieceCode kind = 0;
    std::int8_t fromFile = 0, fromRow = 0, toFile = 0, toRow = 0;
    PieceCode promotion = 0;
    auto operator<=>(const Step&) const = default;
  };
  // The key and each Black reply with its distinct mates, sorted.
  struct Play {
    Step key;
    std::vector<std::pair<Step, std::vector<Step>>> lines;
    bool operator==(const Play&) const = default;
  };

 private:
  struct Problem {
    std::array<std::int8_t, 64> men{};
    bool judged = false;
    std::optional<Play> play;  // none when the board is no sound problem
  };
  const std::optional<Play>& playOf(Problem& problem);
  bool repeatsPlay(const Board& board);
  void add(const Board& board);

  CollectionIndex positions_;
  std::vector<Problem> problems_;
  // The stored problems by the key of their Black men in each image: (problem, symmetry).
  std::unordered_map<PositionKey, std::vector<std::pair<std::uint32_t, std::uint8_t>>, PositionKeyHash> byBlackMen_;
  std::unique_ptr<SearchState> scratch_;
};

}  // namespace twomover
