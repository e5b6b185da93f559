#pragma once
// Positions as FEN text, and moves as algebraic names.
#include <stdexcept>
#include <string>
#include <string_view>

#include "rules/search_state.h"

namespace twomover {

// A FEN that cannot be taken; what() says what is wrong with it.
class FenError : public std::runtime_error {
 public:
  // A zero byte of the text quoted would end what() there: it reads \0 instead.
  explicit FenError(const std::string& what);
};

// Reads a position with White to move: the placement, then optionally "w",
// "-" for castling, "-" for en passant and the two move counters. Refuses Black
// to move, castling rights, an en-passant square, anything but one king of each
// colour, a pawn on the first or eighth rank and malformed text.
Board parseFen(std::string_view fen);

// What no game can reach in the men of one side, "9 White pawns", "17 Black men", "3 White
// queens and 8 White pawns: more men than promotions could give"; "" when nothing.
// parseFen does not ask it: a diagram may be set up beyond what a game reaches.
std::string materialFault(const Board& board);

// Reads the placement field alone (eight ranks), with no rule beyond its syntax.
Board parsePlacement(std::string_view placement);

// The placement field of the board.
std::string placementOf(const Board& board);
// A full FEN with White to move, no castling and no en-passant square.
std::string boardToFen(const Board& board);

// The FEN letter of a piece: capitals for White ("K", "p" for a Black pawn).
char pieceLetter(PieceCode code);

// "e4", "a8" for (file, row).
std::string squareName(int file, int row);

// The algebraic name of a move made from `before`: "Rd1", "Bxc3", "Nbd2", "e8=Q",
// "exd6 e.p.". `sideMoves` holds the legal moves of the mover's side in that
// position; it decides whether the piece's file or rank must be named. Written from
// the move's facts (rules/move_fact.h), without a mark.
std::string moveName(const Board& before, const Move& move, const MoveList& sideMoves);

}  // namespace twomover
