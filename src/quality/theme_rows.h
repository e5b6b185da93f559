#pragma once
// What the tables of themes and of motifs share: the men a row needs (what settings
// must give for it to be possible at all, and what a search toward it places first),
// and the check that a table holds one row per value of its enum, in order.
#include <cstddef>
#include <cstdint>

namespace twomover {

// The men a start toward a theme or motif places first, besides the kings.
struct ThemeMen {
  std::int32_t blackRookLike = 0;    // rooks (a queen serves)
  std::int32_t blackBishopLike = 0;  // bishops (a queen serves)
  std::int32_t blackPieces = 0;      // knights, bishops, rooks or queens of any kind
  std::int32_t whiteLinePieces = 0;  // White queens, rooks or bishops
  // The rook-like and the bishop-like piece see one empty square (Grimshaw, Novotny).
  bool crossing = false;
  // Two Black men on one line between their king and a White line piece (half-pin).
  bool halfPinLine = false;
};

// The Black men besides the king without which settings can never give a theme or
// motif (counted on the men alone), and what a start toward it places.
struct MenNeeds {
  std::int32_t blackMen = 0;    // of any kind
  std::int32_t blackLines = 0;  // queens, rooks or bishops
  bool rookAndBishop = false;   // a rook (or queen) and a bishop (or queen)
  const char* words = "";       // what it needs, for the message: "two Black men besides the king"
  ThemeMen start;
};

// Whether rows[i].*key is the i-th value of its enum for every row.
template <typename Row, std::size_t N, typename Enum>
constexpr bool inEnumOrder(const Row (&rows)[N], Enum Row::*key) {
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(rows[i].*key) != i) return false;
  return true;
}

}  // namespace twomover
