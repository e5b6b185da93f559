#pragma once
// The lines of the board: the eight directions, which of them joins two squares,
// how far each runs to the edge, and the knight's jumps.
#include <cstdint>

#include "rules/engine_state.h"

namespace twomover {

// The eight directions from a square: 0-3 the diagonals, 4-7 the lines.
struct Step {
  int file;
  int row;
};
inline constexpr Step kDirections[8] = {{+1, +1}, {-1, -1}, {-1, +1}, {+1, -1},
                                        {-1, 0},  {+1, 0},  {0, -1},  {0, +1}};
inline constexpr bool isDiagonalDirection(int d) { return d < 4; }

// The direction that leads from one square to another, or -1 when they share no
// line or diagonal. Indexed by (file difference + 7, row difference + 7).
struct DirectionTable {
  std::int8_t of[15][15];
};
inline constexpr DirectionTable kDirectionTable = [] {
  DirectionTable t{};
  for (int df = -7; df <= 7; ++df)
    for (int dr = -7; dr <= 7; ++dr) t.of[df + 7][dr + 7] = -1;
  for (int d = 0; d < 8; ++d)
    for (int k = 1; k <= 7; ++k) t.of[kDirections[d].file * k + 7][kDirections[d].row * k + 7] = static_cast<std::int8_t>(d);
  return t;
}();
inline int directionBetween(int fromFile, int fromRow, int toFile, int toRow) {
  return kDirectionTable.of[toFile - fromFile + 7][toRow - fromRow + 7];
}

// How many squares lie between (file, row) and the edge in each direction.
struct RayLengths {
  std::int8_t steps[9][9][8];
};
inline constexpr RayLengths kRayLengths = [] {
  RayLengths t{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      for (int d = 0; d < 8; ++d) {
        int k = 0;
        for (int tf = f + kDirections[d].file, tr = r + kDirections[d].row; tf >= 1 && tf <= 8 && tr >= 1 && tr <= 8;
             tf += kDirections[d].file, tr += kDirections[d].row)
          ++k;
        t.steps[f][r][d] = static_cast<std::int8_t>(k);
      }
  return t;
}();

inline constexpr Step kKnightJumps[8] = {{-2, -1}, {-2, +1}, {+2, -1}, {+2, +1},
                                         {-1, -2}, {-1, +2}, {+1, -2}, {+1, +2}};

}  // namespace twomover
