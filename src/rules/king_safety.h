#pragma once
// Legality of one side's moves without making them. Worked out once per position
// from that side's king (its checkers and the pieces pinned to it), then asked
// move by move at the cost of a lookup, or one attack test for a king move.
#include "rules/search_state.h"
#include "rules/board_lines.h"
#include "rules/piece_lists.h"

namespace twomover {

class KingSafety {
 public:
  // For `side`'s king on s.board, located here; `forces` are in step with the
  // board. Without that king every move is left to isLegalMove.
  void compute(SearchState& s, int side, const Forces& forces) {
    findCheckers(s, side, forces);
    findPins(s.board);
  }

  // The two halves of compute: a search that asks only about king moves needs
  // no pins until it comes to the other pieces.
  void findCheckers(SearchState& s, int side, const Forces& forces);
  void findPins(const Board& board);
  // findCheckers when the checkers are already known: `count` of them, one on
  // (file, row). The king's remembered square must be current, as the search's
  // makeMove keeps it.
  void takeCheckers(SearchState& s, int side, const Forces& forces, int count, int file, int row);

  // Whether the king may step to (toFile, toRow): no enemy attacks it once the
  // king has left its square (which opens a slider's line through it).
  bool kingMayGo(int toFile, int toRow) const {
    return forces_->attackersOf(squareOf(toFile, toRow), forces_->occupied & ~bitOf(kf_, kr_), -side_) == 0;
  }

  // The squares next to the king, free of its own pieces, that no enemy attacks
  // once the king has left its square.
  Bitboard kingSteps() const {
    const Bitboard steps = kStepMasks.king[squareOf(kf_, kr_)] & ~forces_->occupiedBy(side_);
    return steps & ~forces_->attackedAmong(steps, forces_->occupied & ~bitOf(kf_, kr_), -side_);
  }

  // Whether the king has a legal step: a square next to it, free of its own
  // pieces, that no enemy attacks once the king has left its square.
  bool kingHasStep() const {
    const Bitboard steps = kStepMasks.king[squareOf(kf_, kr_)] & ~forces_->occupiedBy(side_);
    return steps != 0 && !forces_->attacksAll(steps, forces_->occupied & ~bitOf(kf_, kr_), -side_);
  }

  // With one checker: the checker's square and the squares between it and the king.
  Bitboard checkTargets() const { return checkTargets_; }

  // Whether the piece on (file, row) is pinned to the king (after findPins).
  bool isPinned(int file, int row) const { return (pinned_ & bitOf(file, row)) != 0; }

  // Where the piece on (file, row), not the king, may move without exposing the
  // king: nowhere in double check, only onto the checker or between in check, and
  // only along its line to the king when pinned.
  Bitboard allowedTargets(int file, int row) const {
    if (checkers_ >= 2) return 0;
    if (isPinned(file, row))
      return checkers_ == 0 ? kRayMasks.ray[squareOf(kf_, kr_)][directionBetween(kf_, kr_, file, row)] : 0;
    return checkers_ == 1 ? checkTargets_ : ~Bitboard{0};
  }

  // Whether the king looked at stands on (file, row).
  bool isKingOn(int file, int row) const { return file == kf_ && row == kr_; }
  // The king's square as a bit number.
  int kingSquare() const { return squareOf(kf_, kr_); }
  // The pieces pinned to the king (after findPins).
  Bitboard pinned() const { return pinned_; }

  // Whether compute found the king; without it only the board can tell what is legal.
  bool kingFound() const { return kingFound_; }

  // How many enemy pieces give check (counting stops at 2).
  int checkerCount() const { return checkers_; }

  // Exactly isLegalMove(s, m, side) for a pseudo-legal move of `side` on the board
  // given to compute; the board is touched only for a king move or en passant and
  // comes back unchanged.
  bool isLegal(SearchState& s, const Move& m) const {
    if (typeOf(m.placed) == kEnPassant || !kingFound_) return isLegalOnBoard(s, m);
    if (m.mover == side_ * kKing) return kingMayGo(m.toFile, m.toRow);
    if (checkers_ >= 2) return false;
    if (checkers_ == 1 && (checkTargets_ & bitOf(m.toFile, m.toRow)) == 0) return false;
    if (!isPinned(m.fromFile, m.fromRow)) return true;
    // A pinned piece never resolves a check; otherwise it may move along its pin.
    return checkers_ == 0 &&
           directionBetween(kf_, kr_, m.toFile, m.toRow) == directionBetween(kf_, kr_, m.fromFile, m.fromRow);
  }

 private:
  bool isLegalOnBoard(SearchState& s, const Move& m) const;
  // The checkers' count and targets from the set of pieces giving check.
  void setCheckers(Bitboard checkers);

  int side_ = kWhite;
  bool kingFound_ = false;
  const Forces* forces_ = nullptr;
  int kf_ = 0, kr_ = 0;
  int checkers_ = 0;
  Bitboard checkTargets_ = 0;
  Bitboard pinned_ = 0;
};

}  // namespace twomover
