#include "solver/king_safety.h"

#include "rules/check.h"
#include "rules/legal.h"

namespace twomover {
namespace {

inline bool isSlider(const PieceList::Entry& p) { return (p.kinds & kSlidingAttack) != 0; }

}  // namespace

void KingSafety::findCheckers(EngineState& s, int side, const PieceList& enemies) {
  side_ = side;
  enemies_ = &enemies;
  kingFound_ = locateKing(s, side);
  kf_ = side == kWhite ? s.whiteKingFile : s.blackKingFile;
  kr_ = side == kWhite ? s.whiteKingRow : s.blackKingRow;
  checkers_ = 0;
  checkDirection_ = -1;
  pinCount_ = 0;
  if (!kingFound_) return;
  for (int i = 0; i < enemies.count; ++i) {
    const PieceList::Entry& p = enemies.piece[i];
    if (!attacks(s.board, p, kf_, kr_)) continue;
    ++checkers_;
    checkerFile_ = p.file;
    checkerRow_ = p.row;
    if (isSlider(p)) {
      checkDirection_ = directionBetween(kf_, kr_, p.file, p.row);
      checkDistance_ = distance(p.file, p.row);
    }
  }
  if (checkers_ > 2) checkers_ = 2;
}

void KingSafety::takeCheckers(EngineState& s, int side, const PieceList& enemies, int count, int file, int row) {
  side_ = side;
  enemies_ = &enemies;
  kingFound_ = locateKing(s, side);
  kf_ = side == kWhite ? s.whiteKingFile : s.blackKingFile;
  kr_ = side == kWhite ? s.whiteKingRow : s.blackKingRow;
  checkers_ = count;
  checkerFile_ = file;
  checkerRow_ = row;
  checkDirection_ = -1;
  pinCount_ = 0;
  if (count == 1 && (attackKinds(s.board[file][row]) & kSlidingAttack) != 0) {
    checkDirection_ = directionBetween(kf_, kr_, file, row);
    checkDistance_ = distance(file, row);
  }
}

void KingSafety::findPins(const Board& b) {
  pinCount_ = 0;
  if (!kingFound_) return;
  const PieceList& enemies = *enemies_;
  for (int i = 0; i < enemies.count; ++i) {
    const PieceList::Entry& p = enemies.piece[i];
    // A slider on the king's line with exactly one piece between, an own one, pins it.
    const int d = directionBetween(kf_, kr_, p.file, p.row);
    if (d < 0 || (p.kinds & (isDiagonalDirection(d) ? kDiagonalAttack : kLineAttack)) == 0) continue;
    const int dist = distance(p.file, p.row);
    int pinnedFile = 0, pinnedRow = 0, between = 0;
    for (int k = 1; k < dist && between < 2; ++k) {
      const int f = kf_ + kDirections[d].file * k, r = kr_ + kDirections[d].row * k;
      if (b[f][r] == kEmpty) continue;
      ++between;
      pinnedFile = f;
      pinnedRow = r;
    }
    if (between == 1 && b[pinnedFile][pinnedRow] * side_ > 0) pins_[pinCount_++] = Pin{pinnedFile, pinnedRow, d};
  }
}

bool KingSafety::kingMayGo(Board& b, int toFile, int toRow) const {
  // The king leaves its square, so a slider's line through that square opens.
  b[kf_][kr_] = kEmpty;
  const bool safe = !attackedBy(b, *enemies_, toFile, toRow);
  b[kf_][kr_] = side_ * kKing;
  return safe;
}

bool KingSafety::isLegalOnBoard(EngineState& s, const Move& m) const {
  // En passant takes two pawns off one row at once: the one case left to the board.
  return isLegalMove(s, m, side_);
}

}  // namespace twomover
