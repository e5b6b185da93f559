#pragma once
// A move as facts: the move itself, whether it captures, checks or mates, and what
// of its square short algebraic must name to tell it from a move of another piece of
// its kind. Play is read and compared as facts; text is written from them at the edge,
// one writer per notation: short algebraic here (with the pieces' names as each
// reader wants them), Popeye's long form with the library's Popeye writer.
#include <cstdint>
#include <string>

#include "rules/search_state.h"

namespace twomover {

enum class MoveMark : std::uint8_t { kNone, kCheck, kMate };

// What short algebraic names of the square a piece leaves: nothing, its file, its
// rank or both, as the other pieces of its kind that could go to the same square ask.
enum class FromSquare : std::uint8_t { kNone, kFile, kRank, kBoth };

struct MoveFact {
  Move move;
  bool capture = false;  // an en-passant capture too
  MoveMark mark = MoveMark::kNone;
  FromSquare from = FromSquare::kNone;  // of a piece; a pawn's capture names its file

  bool checks() const { return mark == MoveMark::kCheck; }
  bool mates() const { return mark == MoveMark::kMate; }
  bool enPassant() const { return typeOf(move.placed) == kEnPassant; }
  bool promotes() const { return typeOf(move.mover) == kPawn && typeOf(move.placed) != kPawn && !enPassant(); }
};

// The facts of `move` made from `before`, with `mark` as the caller found it.
// `sideMoves` holds the legal moves of the mover's side in that position.
MoveFact moveFact(const Board& before, const Move& move, const MoveList& sideMoves, MoveMark mark = MoveMark::kNone);

// How the pieces are named in moves.
enum class MoveNotation {
  kEnglish,    // K Q R B N, as the solver names moves: "Nd3"
  kProblem,    // K Q R B S, as problemists write in English: "Sd3"
  kFigurines,  // the chess symbols: "♘d3"
};

// A piece's name in `notation` ("N", "S", "♘"), whatever its colour.
std::string pieceSymbol(PieceCode piece, MoveNotation notation);

// Short algebraic for readers: "Rd1", "Nbd2", "Bxc3+", "e8=Q#", "exd6 e.p.".
std::string algebraic(const MoveFact& move, MoveNotation notation = MoveNotation::kEnglish);

// Short algebraic as PGN and EPD readers take it (SAN): without the readers' " e.p."
// after an en-passant capture that neither checks nor mates. One that does keeps it
// before its mark ("exd6 e.p.#"), as the exports have always written it.
std::string san(const MoveFact& move);

// "e7e8q": from, to, and the promoted piece's letter ("e5d6" for an en-passant capture).
std::string moveCoordinates(const Move& move);

}  // namespace twomover
