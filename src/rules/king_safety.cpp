#include "rules/king_safety.h"

#include "rules/check.h"
#include "rules/legal.h"

namespace twomover {
void KingSafety::setCheckers(Bitboard checkers) {
  checkers_ = checkers == 0 ? 0 : (checkers & (checkers - 1)) == 0 ? 1 : 2;
  checkTargets_ = 0;
  if (checkers_ == 1) {
    const int checker = std::countr_zero(checkers);
    checkTargets_ = checkers | kBetween.of[squareOf(kf_, kr_)][checker];
  }
}

void KingSafety::findCheckers(SearchState& s, int side, const Forces& forces) {
  side_ = side;
  forces_ = &forces;
  kingFound_ = locateKing(s, side);
  kf_ = side == kWhite ? s.whiteKingFile : s.blackKingFile;
  kr_ = side == kWhite ? s.whiteKingRow : s.blackKingRow;
  pinned_ = 0;
  if (!kingFound_) {
    checkers_ = 0;
    checkTargets_ = 0;
    return;
  }
  setCheckers(forces.attackersOf(squareOf(kf_, kr_), forces.occupied, -side));
}

void KingSafety::takeCheckers(SearchState& s, int side, const Forces& forces, int count, int file, int row) {
  side_ = side;
  forces_ = &forces;
  // A king in check stands where the search last put it.
  kingFound_ = true;
  kf_ = side == kWhite ? s.whiteKingFile : s.blackKingFile;
  kr_ = side == kWhite ? s.whiteKingRow : s.blackKingRow;
  pinned_ = 0;
  checkers_ = count;
  checkTargets_ = 0;
  // The squares between a checker and the king are empty, so they block whatever gives check.
  if (count == 1) checkTargets_ = bitOf(file, row) | kBetween.of[squareOf(kf_, kr_)][squareOf(file, row)];
}

void KingSafety::findPins(const Board&) {
  pinned_ = 0;
  if (!kingFound_) return;
  const int king = squareOf(kf_, kr_);
  const Bitboard enemies = forces_->occupiedBy(-side_);
  // The enemy sliders that would attack the king on an empty board.
  Bitboard snipers = enemies & ((kEmptyBoardAttacks.bishop[king] & forces_->diagonals()) |
                                 (kEmptyBoardAttacks.rook[king] & forces_->lines()));
  for (; snipers != 0; snipers &= snipers - 1) {
    // Exactly one piece between, an own one, is pinned.
    const Bitboard between = kBetween.of[king][std::countr_zero(snipers)] & forces_->occupied;
    if (between != 0 && (between & (between - 1)) == 0) pinned_ |= between & forces_->occupiedBy(side_);
  }
}

bool KingSafety::isLegalOnBoard(SearchState& s, const Move& m) const {
  // En passant takes two pawns off one row at once: the one case left to the board.
  return isLegalMove(s, m, side_);
}

}  // namespace twomover
