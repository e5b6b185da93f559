#include "rules/movegen.h"

#include <cassert>

#include "rules/board_lines.h"
#include "rules/king_safety.h"
#include "rules/piece_lists.h"

namespace twomover {
namespace {

// Sliders walk the board's directions in their order: 0-3 the diagonals (bishop),
// 4-7 the lines (rook); the queen walks all eight. A knight's entries come in this
// order of its jumps.
constexpr Step kKnightJumpOrder[8] = {{+2, -1}, {+2, +1}, {-2, -1}, {-2, +1},
                                      {-1, +2}, {+1, +2}, {-1, -2}, {+1, -2}};
constexpr PieceCode kPromotions[4] = {kKnight, kBishop, kRook, kQueen};

// Writes entries one after another; the list's count is set once at the end.
struct Sink {
  Move* next;
  void put(int from, int to, PieceCode mover, PieceCode placed) {
    *next++ = Move{fileOf(from), rowOf(from), fileOf(to), rowOf(to), mover, placed};
  }
};

// Per square, the knight's destinations in the order of its jumps.
struct KnightTargets {
  std::int8_t count[64];
  std::int8_t square[64][8];
};
constexpr KnightTargets kKnightTargets = [] {
  KnightTargets t{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const int from = squareOf(f, r);
      for (const Step& j : kKnightJumpOrder)
        if (onBoard(f + j.file, r + j.row))
          t.square[from][t.count[from]++] = static_cast<std::int8_t>(squareOf(f + j.file, r + j.row));
    }
  return t;
}();

// Whether a step in direction d raises the square number: then a ray's nearest
// squares are its lowest bits.
constexpr bool kUpwards[8] = {true, false, false, true, false, true, false, true};

// The destinations `targets` (all on the piece's rays) ray by ray in direction
// order, each outward from the piece.
template <int First, int Last>
inline void sliderMoves(Sink& out, int from, PieceCode code, Bitboard targets) {
#pragma GCC unroll 8
  for (int d = First; d <= Last; ++d) {
    Bitboard t = targets & kRayMasks.ray[from][d];
    if (t == 0) continue;
    targets &= ~t;
    if (kUpwards[d]) {
      for (; t != 0; t &= t - 1) out.put(from, std::countr_zero(t), code, code);
    } else {
      for (; t != 0; t ^= Bitboard{1} << (63 - std::countl_zero(t))) out.put(from, 63 - std::countl_zero(t), code, code);
    }
    if (targets == 0) return;
  }
}

inline void knightMoves(Sink& out, int from, PieceCode code, Bitboard allowed) {
  const Bitboard targets = kStepMasks.knight[from] & allowed;
  if (targets == 0) return;
  for (int i = 0; i < kKnightTargets.count[from]; ++i) {
    const int to = kKnightTargets.square[from][i];
    if ((targets >> to) & 1) out.put(from, to, code, code);
  }
}

// A pawn step or capture onto `to`: four promotion entries when it reaches the last row.
template <int Us>
inline void pawnTo(Sink& out, int from, int to, bool promotes) {
  if (promotes) {
    for (PieceCode p : kPromotions) out.put(from, to, Us * kPawn, Us * p);
  } else {
    out.put(from, to, Us * kPawn, Us * kPawn);
  }
}

// Us is +1 for White, -1 for Black; White pawns go towards row 1, one square number
// down. `allowed` excludes the side's own squares; `epFile` is the file the search
// context lets the side take en passant on, else 0.
template <int Us>
inline void pawnMoves(Sink& out, int from, Bitboard occupied, Bitboard enemies, Bitboard allowed, int epFile) {
  const int row = rowOf(from);
  if (row == (Us > 0 ? 1 : 8)) return;  // a pawn on its last row has no move
  const int one = from - Us;
  const bool promotes = row == (Us > 0 ? 2 : 7);
  if (((occupied >> one) & 1) == 0) {
    const int two = one - Us;
    if (row == (Us > 0 ? 7 : 2) && ((occupied >> two) & 1) == 0 && ((allowed >> two) & 1) != 0)
      out.put(from, two, Us * kPawn, Us * kPawn);
    if ((allowed >> one) & 1) pawnTo<Us>(out, from, one, promotes);
  }
  // Towards the lower file first, which is the lower square.
  for (Bitboard t = pawnAttacks(Us, from) & enemies & allowed; t != 0; t &= t - 1)
    pawnTo<Us>(out, from, std::countr_zero(t), promotes);

  // En passant takes two pawns off one row: listed whatever `allowed` says.
  if (epFile > 0 && row == (Us > 0 ? 4 : 5)) {
    const int file = fileOf(from);
    if (file + 1 == epFile) out.put(from, one + 8, Us * kPawn, Us * kEnPassant);
    if (file - 1 == epFile) out.put(from, one - 8, Us * kPawn, Us * kEnPassant);
  }
}

// The moves of one piece whose destinations lie in `allowed` (never the side's own
// squares); with `safety`, the king's steps only to squares no enemy attacks.
template <int Us>
inline void pieceMoves(Sink& out, int from, PieceCode code, Bitboard own, Bitboard occupied, Bitboard allowed,
                       const KingSafety* safety, int epFile) {
  switch (typeOf(code)) {
    case kPawn: pawnMoves<Us>(out, from, occupied, occupied & ~own, allowed, epFile); break;
    case kKnight: knightMoves(out, from, code, allowed); break;
    case kBishop: sliderMoves<0, 3>(out, from, code, bishopAttacks(from, occupied) & allowed); break;
    case kRook: sliderMoves<4, 7>(out, from, code, rookAttacks(from, occupied) & allowed); break;
    case kQueen:
      sliderMoves<0, 7>(out, from, code, (bishopAttacks(from, occupied) | rookAttacks(from, occupied)) & allowed);
      break;
    case kKing:
      if (safety != nullptr && safety->kingSquare() == from) {
        for (Bitboard t = safety->kingSteps(); t != 0; t &= t - 1) out.put(from, std::countr_zero(t), code, code);
        break;
      }
      // Another king of the side (boards the rules do not otherwise refuse) is asked square by square.
      for (Bitboard t = kStepMasks.king[from] & ~own; t != 0; t &= t - 1) {
        const int to = std::countr_zero(t);
        if (safety == nullptr || safety->kingMayGo(fileOf(to), rowOf(to))) out.put(from, to, code, code);
      }
      break;
    default: break;
  }
}

// The pieces in the order of their squares, which is the order of the bits. With
// `safety`, each piece but the king only where it does not expose the king: in
// check onto the checker or between, pinned along its pin, in double check nowhere.
template <int Us>
void generate(const SearchState& s, Bitboard own, Bitboard occupied, const KingSafety* safety, MoveList& list) {
  Sink out{&list.entry[1]};
  const int epFile = enPassantFileFor(s, Us);
  Bitboard free = ~own, pinned = 0;
  int king = 0;
  bool checked = false;
  if (safety != nullptr) {
    pinned = safety->pinned();
    king = safety->kingSquare();
    checked = safety->checkerCount() > 0;
    if (safety->checkerCount() >= 2)
      free = 0;
    else if (checked)
      free &= safety->checkTargets();
  }
  for (Bitboard p = own; p != 0; p &= p - 1) {
    const int from = std::countr_zero(p);
    const PieceCode code = s.board[fileOf(from)][rowOf(from)];
    Bitboard allowed = free;
    if ((pinned >> from) & 1)
      allowed = checked ? 0 : kRayMasks.ray[king][directionBetween(fileOf(king), rowOf(king), fileOf(from), rowOf(from))] & ~own;
    // Only a pawn's en passant and a king's steps are listed with nowhere else to go.
    if (allowed == 0 && typeOf(code) != kKing && typeOf(code) != kPawn) continue;
    pieceMoves<Us>(out, from, code, own, occupied, allowed, safety, epFile);
  }
  list.count = static_cast<std::int32_t>(out.next - &list.entry[1]);
}

// Counting: the same moves by kind of piece instead of square by square, as the
// order does not matter to a count.

// The pawn entries of `pawns`, all of colour Us, whose destinations lie in
// `allowed`: a promotion counts four, en passant not at all.
template <int Us>
[[gnu::always_inline]] inline int countPawnMoves(Bitboard pawns, Bitboard occupied, Bitboard enemies, Bitboard allowed) {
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
  // Captures towards the lower file, then the higher.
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

// The occupied squares and those of White, read off the board.
struct Occupancy {
  Bitboard all = 0, white = 0;
  explicit Occupancy(const Board& b) {
    for (int f = 1; f <= 8; ++f)
      for (int r = 1; r <= 8; ++r) {
        if (b[f][r] != kEmpty) all |= bitOf(f, r);
        if (b[f][r] > 0) white |= bitOf(f, r);
      }
  }
  Bitboard of(int side) const { return side == kWhite ? white : all & ~white; }
};

void appendWith(const SearchState& state, int file, int row, Bitboard own, Bitboard occupied, MoveList& list) {
  const PieceCode code = state.board[file][row];
  assert(list.count + 27 <= kMoveListCapacity);  // no piece has more entries
  Sink out{&list.entry[static_cast<std::size_t>(list.count) + 1]};
  const int from = squareOf(file, row);
  if (code > 0)
    pieceMoves<kWhite>(out, from, code, own, occupied, ~own, nullptr, enPassantFileFor(state, kWhite));
  else if (code < 0)
    pieceMoves<kBlack>(out, from, code, own, occupied, ~own, nullptr, enPassantFileFor(state, kBlack));
  list.count = static_cast<std::int32_t>(out.next - &list.entry[1]);
}

void generateWith(const SearchState& state, int side, Bitboard own, Bitboard occupied, const KingSafety* safety,
                  MoveList& list) {
  if (side == kWhite)
    generate<kWhite>(state, own, occupied, safety, list);
  else
    generate<kBlack>(state, own, occupied, safety, list);
}

}  // namespace

void appendPieceMoves(const SearchState& state, int file, int row, MoveList& list) {
  const Occupancy o(state.board);
  appendWith(state, file, row, o.of(colourOf(state.board[file][row])), o.all, list);
}

void appendPieceMoves(const SearchState& state, const Forces& forces, int file, int row, MoveList& list) {
  appendWith(state, file, row, forces.occupiedBy(colourOf(state.board[file][row])), forces.occupied, list);
}

void generateMovesInto(const SearchState& state, int side, MoveList& list) {
  const Occupancy o(state.board);
  generateWith(state, side, o.of(side), o.all, nullptr, list);
}

void generateMovesInto(const SearchState& state, int side, const Forces& forces, MoveList& list) {
  generateWith(state, side, forces.occupiedBy(side), forces.occupied, nullptr, list);
}

void generateSafeMovesInto(const SearchState& state, int side, const Forces& forces, const KingSafety& safety,
                           MoveList& list) {
  generateWith(state, side, forces.occupiedBy(side), forces.occupied, &safety, list);
}

// Without the popcnt instruction in the build, the machines that have it use it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__POPCNT__) && !defined(__clang__)
[[gnu::target_clones("popcnt", "default")]]
#endif
int countSafeMoves(const SearchState&, int side, const Forces& forces, const KingSafety& safety) {
  return side == kWhite ? countSafe<kWhite>(forces, safety) : countSafe<kBlack>(forces, safety);
}

int enPassantFileFor(const SearchState& s, int side) {
  if (side == kWhite) return s.searchLevel == kDefenceLevel ? s.epFileAfterDefence : 0;
  if (s.searchLevel == kKeyLevel) return s.epFileAfterKey;
  return s.searchLevel == kSecondMoveLevel ? s.epFileAfterSecondMove : 0;
}

}  // namespace twomover
