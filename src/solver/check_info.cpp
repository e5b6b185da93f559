#include "solver/check_info.h"

#include "rules/attacks.h"

namespace twomover {
namespace {

// One bit per piece type that can give check by standing on a square.
constexpr std::uint8_t kPawnBit = 1, kKnightBit = 2, kBishopBit = 4, kRookBit = 8, kQueenBit = 16;

// Indexed by piece type up to the queen; the king gives no check of its own.
constexpr std::uint8_t kTypeBits[10] = {0, 0, kPawnBit, kKnightBit, kBishopBit, kRookBit, 0, 0, 0, kQueenBit};
inline std::uint8_t typeBit(PieceCode type) { return type <= kQueen ? kTypeBits[type] : 0; }

// The types that check along a direction from the king.
inline std::uint8_t slidersOf(int d) { return (isDiagonalDirection(d) ? kBishopBit : kRookBit) | kQueenBit; }

// Offsets (knight minus king) from which a knight reaches a checking square in one jump.
struct KnightReach {
  bool near[15][15];
};
constexpr KnightReach kKnightReach = [] {
  KnightReach t{};
  for (const Step& a : kKnightJumps)
    for (const Step& b : kKnightJumps) {
      const int df = a.file + b.file, dr = a.row + b.row;
      if (df != 0 || dr != 0) t.near[df + 7][dr + 7] = true;
    }
  return t;
}();

}  // namespace

void CheckInfo::compute(const Board& b, Bitboard occupied, int kingFile, int kingRow) {
  kf_ = kingFile;
  kr_ = kingRow;
  const int king = squareOf(kf_, kr_);
  // The lines are open up to the first piece, which may be taken.
  const Bitboard diagonal = bishopAttacks(king, occupied), line = rookAttacks(king, occupied);
  firstPieces_ = (diagonal | line) & occupied;
  for (bool& d : discovers_) d = false;
  for (Bitboard first = firstPieces_; first != 0; first &= first - 1) {
    const int square = std::countr_zero(first);
    // A White piece first: does a White slider stand right behind it?
    if (b[fileOf(square)][rowOf(square)] <= 0) continue;
    const int d = directionBetween(kf_, kr_, fileOf(square), rowOf(square));
    const int behind = nearestOn(square, d, occupied);
    if (behind < 0) continue;
    const PieceCode code = b[fileOf(behind)][rowOf(behind)];
    discovers_[d] = code > 0 && (typeBit(code) & slidersOf(d)) != 0;
    behind_[d] = behind;
  }
  checks_[kBishop] = diagonal;
  checks_[kRook] = line;
  checks_[kQueen] = diagonal | line;
  checks_[kKnight] = kStepMasks.knight[king];
  // A White pawn checks from the row below the king on the diagram.
  checks_[kPawn] = pawnAttacks(kBlack, king);
}

bool CheckInfo::givesCheck(const Move& m) const {
  const PieceCode type = typeOf(m.placed);
  if (type <= kQueen && (checks_[type] & bitOf(m.toFile, m.toRow)) != 0) return true;
  const int line = lineOf(m.fromFile, m.fromRow);
  if (line < 0) return false;
  const int toLine = directionBetween(kf_, kr_, m.toFile, m.toRow);
  // Discovered: the piece leaves the line between the king and a White slider.
  if (discovers_[line] && toLine != line) return true;
  // Past the first piece only when that piece is the mover itself, sliding away
  // along the same line.
  return line == toLine && (slidersOf(line) & typeBit(type)) != 0;
}

CheckInfo::Checkers CheckInfo::checkersAfter(const Move& m) const {
  Checkers c;
  const PieceCode type = typeOf(m.placed);
  const int line = lineOf(m.fromFile, m.fromRow);
  const int toLine = directionBetween(kf_, kr_, m.toFile, m.toRow);
  if (line >= 0 && discovers_[line] && toLine != line) {
    c.count = 1;
    c.file = fileOf(behind_[line]);
    c.row = rowOf(behind_[line]);
  }
  const bool direct = (type <= kQueen && (checks_[type] & bitOf(m.toFile, m.toRow)) != 0) ||
                      (line >= 0 && line == toLine && (slidersOf(line) & typeBit(type)) != 0);
  if (direct) {
    ++c.count;
    c.file = m.toFile;
    c.row = m.toRow;
  }
  return c;
}

CheckInfo::Reach CheckInfo::reachOf(int file, int row, PieceCode code) const {
  const int line = lineOf(file, row);
  if (line >= 0 && discovers_[line]) return Reach::kAny;
  const int df = file - kf_, dr = row - kr_;
  switch (typeOf(code)) {
    case kKnight: return kKnightReach.near[df + 7][dr + 7] ? Reach::kDirect : Reach::kNone;
    // Promotions, en passant and steps that land next to the king's row.
    case kPawn: return row == 2 || row == 4 || ((dr == 2 || dr == 3) && df >= -2 && df <= 2) ? Reach::kAny : Reach::kNone;
    // A bishop keeps to squares of one shade.
    case kBishop: return ((df + dr) & 1) == 0 ? Reach::kDirect : Reach::kNone;
    // A slider first on a line from the king may also check by sliding away along it.
    case kRook:
    case kQueen: return line >= 0 ? Reach::kAny : Reach::kDirect;
    default: return Reach::kNone;
  }
}

void CheckInfo::appendDirectChecks(const Board& b, Bitboard occupied, int file, int row, PieceCode code,
                                   MoveList& list) const {
  const int from = squareOf(file, row);
  Bitboard targets = 0;
  switch (code) {
    case kKnight: targets = kStepMasks.knight[from]; break;
    case kBishop: targets = bishopAttacks(from, occupied); break;
    case kRook: targets = rookAttacks(from, occupied); break;
    default: targets = bishopAttacks(from, occupied) | rookAttacks(from, occupied); break;
  }
  for (targets &= checks_[code]; targets != 0; targets &= targets - 1) {
    const int to = std::countr_zero(targets);
    const int tf = fileOf(to), tr = rowOf(to);
    if (b[tf][tr] <= 0) list.append(Move{file, row, tf, tr, code, code});
  }
}

}  // namespace twomover
