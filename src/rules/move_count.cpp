#include "rules/move_count.h"

#include <bit>
#include <memory>

#include "rules/king_safety.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/piece_lists.h"

namespace twomover {
namespace {

// The pawn entries of `pawns`, all of colour Us, whose destinations lie in
// `allowed`: a promotion counts four, en passant not at all.
template <int Us>
[[gnu::always_inline]] inline int countPawnMoves(Bitboard pawns, Bitboard occupied, Bitboard enemies,
                                                Bitboard allowed) {
  // Rows as bits within each file: White steps to the next lower bit, Black to the next higher.
  constexpr Bitboard kRow1 = 0x0101010101010101ULL, kRow8 = 0x8080808080808080ULL;
  constexpr Bitboard kLast = Us > 0 ? kRow1 : kRow8;
  constexpr Bitboard kAfterStart = Us > 0 ? 0x2020202020202020ULL : 0x0404040404040404ULL;  // rows 6 and 3
  const auto ahead = [](Bitboard b) { return Us > 0 ? b >> 1 : b << 1; };
  pawns &= ~kLast;
  const Bitboard empty = ~occupied;
  const Bitboard single = ahead(pawns) & empty;
  const Bitboard twice = ahead(single & kAfterStart) & empty & allowed;
  const Bitboard steps = single & allowed;
  // Captures towards the lower file and the higher apart: a square may be taken from both.
  const Bitboard lower = (Us > 0 ? pawns >> 9 : pawns >> 7) & enemies & allowed;
  const Bitboard higher = (Us > 0 ? pawns << 7 : pawns << 9) & enemies & allowed;
  const int plain = std::popcount(steps & ~kLast) + std::popcount(lower & ~kLast) + std::popcount(higher & ~kLast);
  const int promoting = std::popcount(steps & kLast) + std::popcount(lower & kLast) + std::popcount(higher & kLast);
  return std::popcount(twice) + plain + 4 * promoting;
}

// Inlined into each build of countSafeMoves, so that each counts with its own instructions.
template <int Us>
[[gnu::always_inline]] inline int countSafe(const Forces& forces, const KingSafety& safety) {
  const Bitboard own = forces.occupiedBy(Us), occupied = forces.occupied, enemies = occupied & ~own;
  int n = std::popcount(safety.kingSteps());
  if (safety.checkerCount() >= 2) return n;
  Bitboard allowed = ~own;
  if (safety.checkerCount() == 1) allowed &= safety.checkTargets();
  const Bitboard pinned = safety.pinned();
  const Bitboard free = own & ~pinned;
  for (Bitboard b = forces.knights() & free; b != 0; b &= b - 1)
    n += std::popcount(kStepMasks.knight[std::countr_zero(b)] & allowed);
  for (Bitboard b = forces.diagonals() & free; b != 0; b &= b - 1)
    n += std::popcount(bishopAttacks(std::countr_zero(b), occupied) & allowed);
  for (Bitboard b = forces.lines() & free; b != 0; b &= b - 1)
    n += std::popcount(rookAttacks(std::countr_zero(b), occupied) & allowed);
  n += countPawnMoves<Us>(forces.pawns() & free, occupied, enemies, allowed);
  // A pinned piece moves only along its pin, and never when the king is in check.
  if (safety.checkerCount() > 0) return n;
  const int king = safety.kingSquare();
  for (Bitboard b = own & pinned; b != 0; b &= b - 1) {
    const int from = std::countr_zero(b);
    const Bitboard bit = Bitboard{1} << from;
    const Bitboard along =
        allowed & kRayMasks.ray[king][directionBetween(fileOf(king), rowOf(king), fileOf(from), rowOf(from))];
    if (forces.diagonals() & bit) n += std::popcount(bishopAttacks(from, occupied) & along);
    if (forces.lines() & bit) n += std::popcount(rookAttacks(from, occupied) & along);
    if (forces.pawns() & bit) n += countPawnMoves<Us>(bit, occupied, enemies, along);
  }
  return n;
}

// The moves `safety` lets through, en passant left out; `safety` is for `side`'s
// king, the only one of `side`. Where the build leaves out the popcnt instruction,
// the machines that have it use it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__POPCNT__) && !defined(__clang__)
[[gnu::target_clones("popcnt", "default")]]
#endif
int countSafeMoves(int side, const Forces& forces, const KingSafety& safety) {
  return side == kWhite ? countSafe<kWhite>(forces, safety) : countSafe<kBlack>(forces, safety);
}

}  // namespace

int countLegalMoves(SearchState& state, int side, const Forces& forces) {
  KingSafety safety;
  safety.compute(state, side, forces);
  const Bitboard kings = forces.kings() & forces.occupiedBy(side);
  if (!safety.kingFound() || (kings & (kings - 1)) != 0) {
    // Boards the rules do not otherwise refuse: the list decides.
    const auto list = std::make_unique<MoveList>();
    legalMovesInto(state, side, forces, *list);
    return list->count;
  }
  int n = countSafeMoves(side, forces, safety);
  const int epFile = enPassantFileFor(state, side);
  if (epFile == 0) return n;
  // The pawns beside the one that has just passed, on the row it stands on.
  const int row = side == kWhite ? 4 : 5;
  for (int file : {epFile - 1, epFile + 1}) {
    if (file < 1 || file > 8 || state.board[file][row] != side * kPawn) continue;
    const Move m{file, row, epFile, row - side, side * kPawn, side * kEnPassant};
    if (safety.isLegal(state, m)) ++n;
  }
  return n;
}

}  // namespace twomover
