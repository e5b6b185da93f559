#include "solver/check_info.h"

#include <cstring>

#include "solver/board_lines.h"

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

void CheckInfo::compute(const Board& b, int kingFile, int kingRow) {
  kf_ = kingFile;
  kr_ = kingRow;
  std::memset(&checkingTypes_, 0, sizeof checkingTypes_);
  std::memset(&firstOnLine_, -1, sizeof firstOnLine_);
  for (int d = 0; d < 8; ++d) {
    discovers_[d] = false;
    const int sf = kDirections[d].file, sr = kDirections[d].row;
    const int steps = kRayLengths.steps[kf_][kr_][d];
    int k = 1, f = kf_ + sf, r = kr_ + sr;
    for (; k <= steps; ++k, f += sf, r += sr) {
      checkingTypes_[f][r] |= slidersOf(d);
      if (b[f][r] != kEmpty) break;
    }
    if (k > steps) continue;
    firstOnLine_[f][r] = static_cast<std::int8_t>(d);
    if (b[f][r] <= 0) continue;
    // A White piece first: does a White slider stand right behind it?
    int bf = f + sf, br = r + sr;
    for (++k; k <= steps && b[bf][br] == kEmpty; ++k) bf += sf, br += sr;
    discovers_[d] = k <= steps && b[bf][br] > 0 && (typeBit(b[bf][br]) & slidersOf(d)) != 0;
    behindFile_[d] = bf;
    behindRow_[d] = br;
  }
  for (const Step& j : kKnightJumps)
    if (onBoard(kf_ + j.file, kr_ + j.row)) checkingTypes_[kf_ + j.file][kr_ + j.row] |= kKnightBit;
  // A White pawn checks from the row below the king on the diagram.
  for (int f : {kf_ - 1, kf_ + 1})
    if (onBoard(f, kr_ + 1)) checkingTypes_[f][kr_ + 1] |= kPawnBit;
}

bool CheckInfo::givesCheck(const Move& m) const {
  const std::uint8_t bit = typeBit(typeOf(m.placed));
  if (checkingTypes_[m.toFile][m.toRow] & bit) return true;
  const int line = firstOnLine_[m.fromFile][m.fromRow];
  if (line < 0) return false;
  const int toLine = directionBetween(kf_, kr_, m.toFile, m.toRow);
  // Discovered: the piece leaves the line between the king and a White slider.
  if (discovers_[line] && toLine != line) return true;
  // Past the first piece only when that piece is the mover itself, sliding away
  // along the same line.
  return line == toLine && (slidersOf(line) & bit) != 0;
}

CheckInfo::Checkers CheckInfo::checkersAfter(const Move& m) const {
  Checkers c;
  const std::uint8_t bit = typeBit(typeOf(m.placed));
  const int line = firstOnLine_[m.fromFile][m.fromRow];
  const int toLine = directionBetween(kf_, kr_, m.toFile, m.toRow);
  if (line >= 0 && discovers_[line] && toLine != line) {
    c.count = 1;
    c.file = behindFile_[line];
    c.row = behindRow_[line];
  }
  const bool direct = (checkingTypes_[m.toFile][m.toRow] & bit) != 0 ||
                      (line >= 0 && line == toLine && (slidersOf(line) & bit) != 0);
  if (direct) {
    ++c.count;
    c.file = m.toFile;
    c.row = m.toRow;
  }
  return c;
}

CheckInfo::Reach CheckInfo::reachOf(int file, int row, PieceCode code) const {
  const int line = firstOnLine_[file][row];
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

void CheckInfo::appendDirectChecks(const Board& b, int file, int row, PieceCode code, MoveList& list) const {
  const std::uint8_t bit = typeBit(code);
  auto land = [&](int tf, int tr) {
    if (checkingTypes_[tf][tr] & bit) list.append(Move{file, row, tf, tr, code, code});
  };
  if (code == kKnight) {
    for (const Step& j : kKnightJumps) {
      const int tf = file + j.file, tr = row + j.row;
      if (onBoard(tf, tr) && b[tf][tr] <= 0) land(tf, tr);
    }
    return;
  }
  const int firstRay = code == kRook ? 4 : 0, lastRay = code == kBishop ? 3 : 7;
  for (int d = firstRay; d <= lastRay; ++d) {
    const int sf = kDirections[d].file, sr = kDirections[d].row;
    int tf = file, tr = row;
    for (int k = kRayLengths.steps[file][row][d]; k > 0; --k) {
      tf += sf;
      tr += sr;
      if (b[tf][tr] > 0) break;
      land(tf, tr);
      if (b[tf][tr] != kEmpty) break;
    }
  }
}

}  // namespace twomover
