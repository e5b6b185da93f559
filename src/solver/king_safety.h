#pragma once
// Legality of one side's moves without making them. Worked out once per position
// from that side's king (its checkers and the pieces pinned to it), then asked
// move by move at the cost of a lookup, or one attack test for a king move.
#include "rules/engine_state.h"
#include "solver/board_lines.h"
#include "solver/piece_lists.h"

namespace twomover {

class KingSafety {
 public:
  // For `side`'s king on s.board, located here; `enemies` are all the pieces of
  // the other colour. Without that king every move is left to isLegalMove.
  void compute(EngineState& s, int side, const PieceList& enemies) {
    findCheckers(s, side, enemies);
    findPins(s.board);
  }

  // The two halves of compute: a search that asks only about king moves needs
  // no pins until it comes to the other pieces.
  void findCheckers(EngineState& s, int side, const PieceList& enemies);
  void findPins(const Board& board);
  // findCheckers when the checkers are already known: `count` of them, one on
  // (file, row).
  void takeCheckers(EngineState& s, int side, const PieceList& enemies, int count, int file, int row);

  // Whether the king may step to (toFile, toRow): no enemy attacks it once the
  // king has left its square.
  bool kingMayGo(Board& board, int toFile, int toRow) const;

  // How many enemy pieces give check (counting stops at 2).
  int checkerCount() const { return checkers_; }

  // Exactly isLegalMove(s, m, side) for a pseudo-legal move of `side` on the board
  // given to compute; the board is touched only for a king move or en passant and
  // comes back unchanged.
  bool isLegal(EngineState& s, const Move& m) const {
    if (typeOf(m.placed) == kEnPassant || !kingFound_) return isLegalOnBoard(s, m);
    if (m.mover == side_ * kKing) return kingMayGo(s.board, m.toFile, m.toRow);
    if (checkers_ >= 2) return false;
    if (checkers_ == 1 && !meetsCheck(m.toFile, m.toRow)) return false;
    const int pin = pinDirection(m.fromFile, m.fromRow);
    if (pin < 0) return true;
    // A pinned piece never resolves a check; otherwise it may move along its pin.
    return checkers_ == 0 && directionBetween(kf_, kr_, m.toFile, m.toRow) == pin;
  }

 private:
  bool isLegalOnBoard(EngineState& s, const Move& m) const;

  // Whether a move to (toFile, toRow) takes the single checker or blocks its line.
  bool meetsCheck(int toFile, int toRow) const {
    if (toFile == checkerFile_ && toRow == checkerRow_) return true;
    if (checkDirection_ < 0 || directionBetween(kf_, kr_, toFile, toRow) != checkDirection_) return false;
    return distance(toFile, toRow) < checkDistance_;
  }

  int pinDirection(int file, int row) const {
    for (int i = 0; i < pinCount_; ++i)
      if (pins_[i].file == file && pins_[i].row == row) return pins_[i].direction;
    return -1;
  }

  int distance(int file, int row) const {
    const int df = file > kf_ ? file - kf_ : kf_ - file;
    const int dr = row > kr_ ? row - kr_ : kr_ - row;
    return df > dr ? df : dr;
  }

  struct Pin {
    int file, row, direction;
  };

  int side_ = kWhite;
  bool kingFound_ = false;
  const PieceList* enemies_ = nullptr;
  int kf_ = 0, kr_ = 0;
  int checkers_ = 0;
  int checkerFile_ = 0, checkerRow_ = 0;
  int checkDirection_ = -1;  // direction from the king to a checking slider, -1 when none
  int checkDistance_ = 0;
  // At most one pinned piece per direction.
  Pin pins_[8] = {};
  int pinCount_ = 0;
};

}  // namespace twomover
