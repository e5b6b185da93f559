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

inline void append(MoveList& list, int ff, int fr, int tf, int tr, PieceCode mover,
                   PieceCode placed) {
  assert(list.count < kMoveListCapacity);
  list.append(Move{ff, fr, tf, tr, mover, placed});
}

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

inline void appendTo(MoveList& list, int f, int r, int to, PieceCode code) {
  append(list, f, r, fileOf(to), rowOf(to), code, code);
}

// Each ray outward up to the first piece, which is taken when it is not its own.
inline void sliderMoves(MoveList& list, int from, int f, int r, PieceCode code, int firstRay, int lastRay,
                        Bitboard own, Bitboard occupied) {
  for (int d = firstRay; d <= lastRay; ++d) {
    Bitboard reach = kRayMasks.ray[from][d];
    const Bitboard hits = reach & occupied;
    if (kUpwards[d]) {
      if (hits != 0) reach &= ~kRayMasks.ray[std::countr_zero(hits)][d];
      for (reach &= ~own; reach != 0; reach &= reach - 1) appendTo(list, f, r, std::countr_zero(reach), code);
    } else {
      if (hits != 0) reach &= ~kRayMasks.ray[63 - std::countl_zero(hits)][d];
      for (reach &= ~own; reach != 0; reach &= ~(Bitboard{1} << (63 - std::countl_zero(reach))))
        appendTo(list, f, r, 63 - std::countl_zero(reach), code);
    }
  }
}

inline void knightMoves(MoveList& list, int from, int f, int r, PieceCode code, Bitboard own) {
  for (int i = 0; i < kKnightTargets.count[from]; ++i) {
    const int to = kKnightTargets.square[from][i];
    if ((own & (Bitboard{1} << to)) == 0) appendTo(list, f, r, to, code);
  }
}

// A pawn step or capture onto (tf, tr): four promotion entries on the last row.
// Us is +1 for White, -1 for Black.
template <int Us>
void pawnTo(MoveList& list, int f, int r, int tf, int tr) {
  const int lastRow = Us > 0 ? 1 : 8;
  if (tr == lastRow) {
    for (PieceCode p : kPromotions) append(list, f, r, tf, tr, Us * kPawn, Us * p);
  } else {
    append(list, f, r, tf, tr, Us * kPawn, Us * kPawn);
  }
}

// `epFile` is the file the search context lets the side take en passant on, else 0.
template <int Us>
void pawnMoves(MoveList& list, int f, int r, Bitboard own, Bitboard occupied, Bitboard allowed, int epFile) {
  const int forward = -Us;  // White pawns go towards row 1
  const int startRow = Us > 0 ? 7 : 2;
  const int tr = r + forward;
  if (tr < 1 || tr > 8) return;  // a pawn on its last row has no move
  const Bitboard enemies = occupied & ~own;
  const auto empty = [&](int tf, int row) { return (occupied & bitOf(tf, row)) == 0; };
  const auto takes = [&](int tf) { return (enemies & allowed & bitOf(tf, tr)) != 0; };

  if (r == startRow && empty(f, tr) && empty(f, tr + forward) && (allowed & bitOf(f, tr + forward)) != 0)
    append(list, f, r, f, tr + forward, Us * kPawn, Us * kPawn);
  if (empty(f, tr) && (allowed & bitOf(f, tr)) != 0) pawnTo<Us>(list, f, r, f, tr);
  if (f - 1 >= 1 && takes(f - 1)) pawnTo<Us>(list, f, r, f - 1, tr);
  if (f + 1 <= 8 && takes(f + 1)) pawnTo<Us>(list, f, r, f + 1, tr);

  // En passant takes two pawns off one row: listed whatever `allowed` says.
  const int epRow = Us > 0 ? 4 : 5;
  if (epFile > 0 && r == epRow) {
    if (f + 1 == epFile) append(list, f, r, f + 1, tr, Us * kPawn, Us * kEnPassant);
    if (f - 1 == epFile) append(list, f, r, f - 1, tr, Us * kPawn, Us * kEnPassant);
  }
}

// The moves of one piece whose destinations lie in `allowed`; with `safety`, the
// king's steps only to squares no enemy attacks.
template <int Us>
void pieceMoves(MoveList& list, int f, int r, PieceCode code, Bitboard own, Bitboard occupied, Bitboard allowed,
                const KingSafety* safety, int epFile) {
  const int from = squareOf(f, r);
  switch (typeOf(code)) {
    case kKing:
      if (safety != nullptr && safety->isKingOn(f, r)) {
        for (Bitboard t = safety->kingSteps(); t != 0; t &= t - 1) appendTo(list, f, r, std::countr_zero(t), code);
        break;
      }
      // Another king of the side (boards the rules do not otherwise refuse) is asked square by square.
      for (Bitboard t = kStepMasks.king[from] & ~own; t != 0; t &= t - 1) {
        const int to = std::countr_zero(t);
        if (safety == nullptr || safety->kingMayGo(fileOf(to), rowOf(to))) appendTo(list, f, r, to, code);
      }
      break;
    case kQueen: sliderMoves(list, from, f, r, code, 0, 7, own | ~allowed, occupied); break;
    case kRook: sliderMoves(list, from, f, r, code, 4, 7, own | ~allowed, occupied); break;
    case kBishop: sliderMoves(list, from, f, r, code, 0, 3, own | ~allowed, occupied); break;
    case kKnight: knightMoves(list, from, f, r, code, own | ~allowed); break;
    case kPawn: pawnMoves<Us>(list, f, r, own, occupied, allowed, epFile); break;
    default: break;
  }
}

// The pieces in the order of their squares, which is the order of the bits.
template <int Us>
void generate(const SearchState& s, Bitboard own, Bitboard occupied, const KingSafety* safety, MoveList& list) {
  list.count = 0;
  const int epFile = enPassantFileFor(s, Us);
  for (Bitboard p = own; p != 0; p &= p - 1) {
    const int sq = std::countr_zero(p);
    const int f = fileOf(sq), r = rowOf(sq);
    const PieceCode code = s.board[f][r];
    const Bitboard allowed = safety == nullptr ? ~Bitboard{0} : safety->allowedTargets(f, r);
    // Only a pawn's en passant is listed with nowhere else to go.
    if (allowed == 0 && typeOf(code) != kKing && typeOf(code) != kPawn) continue;
    pieceMoves<Us>(list, f, r, code, own, occupied, allowed, safety, epFile);
  }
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
  if (code > 0)
    pieceMoves<kWhite>(list, file, row, code, own, occupied, ~Bitboard{0}, nullptr, enPassantFileFor(state, kWhite));
  else if (code < 0)
    pieceMoves<kBlack>(list, file, row, code, own, occupied, ~Bitboard{0}, nullptr, enPassantFileFor(state, kBlack));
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

int enPassantFileFor(const SearchState& s, int side) {
  if (side == kWhite) return s.searchLevel == kDefenceLevel ? s.epFileAfterDefence : 0;
  if (s.searchLevel == kKeyLevel) return s.epFileAfterKey;
  return s.searchLevel == kSecondMoveLevel ? s.epFileAfterSecondMove : 0;
}

}  // namespace twomover
