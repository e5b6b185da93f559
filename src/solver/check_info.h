#pragma once
// Tells, without making the move, whether a White move gives check to the Black
// king. Worked out once per position from the king's eight lines, so that each
// move costs a few table lookups.
#include <array>
#include <cstdint>

#include "rules/engine_state.h"

namespace twomover {

class CheckInfo {
 public:
  // The Black king must be on the board.
  void compute(const Board& board, int kingFile, int kingRow);

  // Exact for every move but en passant, which the caller tests on the board.
  bool givesCheck(const Move& m) const;

  // The pieces that give check after m, a move for which givesCheck holds: the
  // mover itself, the slider it uncovers, or both.
  struct Checkers {
    int count = 0;
    int file = 0, row = 0;  // one of them
  };
  Checkers checkersAfter(const Move& m) const;

  // Which moves of the White piece on (file, row) can give check: none of them,
  // only direct checks (listed by appendDirectChecks), or any (all are listed
  // and asked one by one: a piece that may uncover a check, a pawn).
  enum class Reach { kNone, kDirect, kAny };
  Reach reachOf(int file, int row, PieceCode code) const;

  // Appends the moves of the White knight, bishop, rook or queen on (file, row)
  // that give check from their destination, in the generator's entry form.
  void appendDirectChecks(const Board& board, int file, int row, PieceCode code, MoveList& list) const;

 private:
  using SquareTable = std::array<std::array<std::uint8_t, 10>, 10>;
  using LineTable = std::array<std::array<std::int8_t, 10>, 10>;

  int kf_ = 0, kr_ = 0;
  // Per square, the piece types (bits of typeBit) that check from there at once.
  SquareTable checkingTypes_{};
  // Per square, the direction from the king whose first piece stands there, else -1.
  LineTable firstOnLine_{};
  // Per direction: the first piece is White and a White slider checks behind it.
  bool discovers_[8] = {};
  // Per direction, where that White slider stands.
  int behindFile_[8] = {}, behindRow_[8] = {};
};

}  // namespace twomover
