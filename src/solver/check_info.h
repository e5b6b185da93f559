#pragma once
// Tells, without making the move, whether a White move gives check to the Black
// king. Worked out once per position from the king's eight lines.
#include "rules/engine_state.h"

namespace twomover {

class CheckInfo {
 public:
  // The Black king must be on the board.
  void compute(const Board& board, int kingFile, int kingRow);

  // Exact for every move but en passant, which the caller tests on the board.
  bool givesCheck(const Move& m) const;

 private:
  // Rays indexed by (file step + 1) * 3 + (row step + 1); 4 is unused.
  static int rayOf(int df, int dr);

  int kf_ = 0, kr_ = 0;
  int reach_[9] = {};       // distance to the first occupied square, 9 when none
  bool discovers_[9] = {};  // the first piece is White and a White slider checks behind it
};

}  // namespace twomover
