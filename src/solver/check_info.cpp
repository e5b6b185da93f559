#include "solver/check_info.h"

#include <cstdlib>

namespace twomover {
namespace {

inline bool isDiagonal(int ray) { return ray == 0 || ray == 2 || ray == 6 || ray == 8; }

// Does a White piece of this type check along a ray of this kind?
inline bool slidesAlong(PieceCode type, int ray) {
  if (type == kQueen) return true;
  return isDiagonal(ray) ? type == kBishop : type == kRook;
}

inline int sign(int x) { return (x > 0) - (x < 0); }

}  // namespace

int CheckInfo::rayOf(int df, int dr) {
  if (df == 0 && dr == 0) return -1;
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return -1;
  return (sign(df) + 1) * 3 + (sign(dr) + 1);
}

void CheckInfo::compute(const Board& b, int kingFile, int kingRow) {
  kf_ = kingFile;
  kr_ = kingRow;
  for (int ray = 0; ray < 9; ++ray) {
    reach_[ray] = 9;
    discovers_[ray] = false;
    if (ray == 4) continue;
    const int sf = ray / 3 - 1, sr = ray % 3 - 1;
    int f = kf_ + sf, r = kr_ + sr, k = 1;
    while (onBoard(f, r) && b[f][r] == kEmpty) f += sf, r += sr, ++k;
    if (!onBoard(f, r)) continue;
    reach_[ray] = k;
    if (b[f][r] <= 0) continue;
    // A White piece first: does a White slider stand right behind it?
    int bf = f + sf, br = r + sr;
    while (onBoard(bf, br) && b[bf][br] == kEmpty) bf += sf, br += sr;
    discovers_[ray] = onBoard(bf, br) && b[bf][br] > 0 && slidesAlong(b[bf][br], ray);
  }
}

bool CheckInfo::givesCheck(const Move& m) const {
  const int fromRay = rayOf(m.fromFile - kf_, m.fromRow - kr_);
  const int fromDist = std::max(std::abs(m.fromFile - kf_), std::abs(m.fromRow - kr_));
  const int toDf = m.toFile - kf_, toDr = m.toRow - kr_;
  const int toRay = rayOf(toDf, toDr);
  const bool fromIsFirst = fromRay >= 0 && reach_[fromRay] == fromDist;

  // Discovered: the piece leaves the line between the king and a White slider.
  if (fromIsFirst && discovers_[fromRay] && toRay != fromRay) return true;

  const PieceCode type = typeOf(m.placed);
  switch (type) {
    case kKnight: {
      const int a = std::abs(toDf), c = std::abs(toDr);
      return (a == 1 && c == 2) || (a == 2 && c == 1);
    }
    case kPawn: return toDr == 1 && std::abs(toDf) == 1;
    case kBishop:
    case kRook:
    case kQueen: {
      if (toRay < 0 || !slidesAlong(type, toRay)) return false;
      const int toDist = std::max(std::abs(toDf), std::abs(toDr));
      // The line is open up to the first piece; past it only when that piece is
      // the mover itself, sliding away along the same line.
      return toDist <= reach_[toRay] || (fromIsFirst && fromRay == toRay);
    }
    default: return false;
  }
}

}  // namespace twomover
