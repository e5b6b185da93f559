#pragma once
// Attack sets as bitboards: the squares a piece on a square attacks, sliders by
// magic multiplication (one multiply and one lookup per line kind), and the
// squares between two squares. Every bit set is exact for the occupancy given.
#include <cstdint>

#include "rules/board_lines.h"

namespace twomover {

// Squares a pawn of each colour attacks: White takes towards row 1, Black towards row 8.
struct PawnAttackMasks {
  Bitboard of[2][64];  // [0] White, [1] Black
};
inline constexpr PawnAttackMasks kPawnAttacks = [] {
  PawnAttackMasks t{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      for (int side = 0; side < 2; ++side) {
        const int to = r + (side == 0 ? -1 : +1);
        if (to < 1 || to > 8) continue;
        if (f > 1) t.of[side][squareOf(f, r)] |= bitOf(f - 1, to);
        if (f < 8) t.of[side][squareOf(f, r)] |= bitOf(f + 1, to);
      }
  return t;
}();
inline Bitboard pawnAttacks(int side, int square) { return kPawnAttacks.of[side > 0 ? 0 : 1][square]; }

// Every square attacked by the pawns of `pawns`, all of colour `side`.
inline Bitboard pawnAttackSet(int side, Bitboard pawns) {
  // Squares are numbered file by file, so a step to the next file is +8, to the next row +1.
  constexpr Bitboard kRow1 = 0x0101010101010101ULL, kRow8 = 0x8080808080808080ULL;
  if (side > 0) {
    pawns &= ~kRow1;
    return (pawns >> 9) | (pawns << 7);
  }
  pawns &= ~kRow8;
  return (pawns >> 7) | (pawns << 9);
}

// Per pair of squares on one line or diagonal, the squares strictly between; else empty.
struct BetweenMasks {
  Bitboard of[64][64];
};
inline constexpr BetweenMasks kBetween = [] {
  BetweenMasks t{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      for (int d = 0; d < 8; ++d) {
        // Walk the ray outward, nearest square first.
        Bitboard between = 0;
        for (int k = 1; k <= kRayLengths.steps[f][r][d]; ++k) {
          const int tf = f + kDirections[d].file * k, tr = r + kDirections[d].row * k;
          t.of[squareOf(f, r)][squareOf(tf, tr)] = between;
          between |= bitOf(tf, tr);
        }
      }
  return t;
}();

// Per square, the squares a bishop and a rook there attack on an empty board.
struct EmptyBoardAttacks {
  Bitboard bishop[64];
  Bitboard rook[64];
};
inline constexpr EmptyBoardAttacks kEmptyBoardAttacks = [] {
  EmptyBoardAttacks t{};
  for (int sq = 0; sq < 64; ++sq)
    for (int d = 0; d < 8; ++d) (d < 4 ? t.bishop : t.rook)[sq] |= kRayMasks.ray[sq][d];
  return t;
}();

namespace attack_detail {

struct Magic {
  Bitboard mask;
  Bitboard factor;
  const Bitboard* table;
  unsigned shift;
  unsigned index(Bitboard occupied) const {
    return static_cast<unsigned>(((occupied & mask) * factor) >> shift);
  }
};

// The squares a slider on `square` attacks along directions first..last (0-3 the
// diagonals, 4-7 the lines), walked ray by ray; and the squares whose occupancy
// matters to it. The tables below hold the first for every case of the second.
Bitboard slidingAttacks(int square, Bitboard occupied, int first, int last);
Bitboard relevantMask(int square, int first, int last);

struct SliderTables {
  Magic bishop[64];
  Magic rook[64];
  Bitboard bishopTable[5248];
  Bitboard rookTable[102400];
  SliderTables();
};

// Built before main from the fixed factors and never changed; no code that runs
// before main asks for an attack set.
extern const SliderTables kSliderTables;

}  // namespace attack_detail

// The squares a bishop (a rook) on `square` attacks with `occupied` occupied: along
// each line up to and including the first occupied square.
inline Bitboard bishopAttacks(int square, Bitboard occupied) {
  const attack_detail::Magic& m = attack_detail::kSliderTables.bishop[square];
  return m.table[m.index(occupied)];
}
inline Bitboard rookAttacks(int square, Bitboard occupied) {
  const attack_detail::Magic& m = attack_detail::kSliderTables.rook[square];
  return m.table[m.index(occupied)];
}

}  // namespace twomover
