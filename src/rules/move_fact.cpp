/*
 * Turns a move into facts and the facts into text. moveFact needs the board as it stood before the
 * move, because captures are read off the destination square, and the side's move list to find
 * rival pieces. The writers see neither board nor list, so whatever they print must already be in
 * the MoveFact. The check or mate mark is taken from the caller, not worked out here.
 */
#include "rules/move_fact.h"

#include <cctype>

#include "rules/fen.h"

namespace twomover {
namespace {

// Short algebraic; `enPassantWords` keeps " e.p." after an en-passant capture that
// neither checks nor mates.
std::string shortAlgebraic(const MoveFact& f, MoveNotation notation, bool enPassantWords) {
  const Move& m = f.move;
  std::string name;
  if (typeOf(m.mover) == kPawn) {
    if (f.capture) name = std::string{static_cast<char>('a' + m.fromFile - 1)} + "x";
  } else {
    name = pieceSymbol(m.mover, notation);
    const std::string from = squareName(m.fromFile, m.fromRow);
    switch (f.from) {
      case FromSquare::kNone: break;
      case FromSquare::kFile: name += from[0]; break;
      case FromSquare::kRank: name += from[1]; break;
      case FromSquare::kBoth: name += from; break;
    }
    if (f.capture) name += 'x';
  }
  name += squareName(m.toFile, m.toRow);
  // Goes before the mark is written, so a checking capture reads "exd6 e.p.+" even when
  // enPassantWords is false.
  if (f.enPassant() && (enPassantWords || f.mark != MoveMark::kNone)) name += " e.p.";
  if (f.promotes()) {
    name += '=';
    name += pieceSymbol(m.placed, notation);
  }
  if (f.checks()) name += '+';
  if (f.mates()) name += '#';
  return name;
}

}  // namespace

MoveFact moveFact(const Board& before, const Move& m, const MoveList& sideMoves, MoveMark mark) {
  MoveFact f;
  f.move = m;
  f.mark = mark;
  // An en-passant capture lands on an empty square, so the board alone would miss it.
  f.capture = before[m.toFile][m.toRow] != kEmpty || typeOf(m.placed) == kEnPassant;
  // Pawns keep kNone: shortAlgebraic names a capturing pawn's file itself.
  if (typeOf(m.mover) == kPawn) return f;
  // Name the source file, else its rank, else both, when another piece of the
  // same kind can reach the same square.
  bool ambiguous = false, sameFile = false, sameRank = false;
  for (int i = 1; i <= sideMoves.count; ++i) {
    const Move& o = sideMoves[i];
    if (o.mover != m.mover || o.toFile != m.toFile || o.toRow != m.toRow) continue;
    // The list holds the move itself too, which must not count as its own rival.
    if (o.fromFile == m.fromFile && o.fromRow == m.fromRow) continue;
    ambiguous = true;
    if (o.fromFile == m.fromFile) sameFile = true;
    if (o.fromRow == m.fromRow) sameRank = true;
  }
  // Knights on b1 and f3 that both reach d2 differ in file, giving "Nbd2"; rooks on a1 and a5 give
  // "R1a3". Both are needed when one rival shares the file and another the rank.
  if (ambiguous) f.from = !sameFile ? FromSquare::kFile : !sameRank ? FromSquare::kRank : FromSquare::kBoth;
  return f;
}

std::string pieceSymbol(PieceCode piece, MoveNotation notation) {
  const PieceCode type = typeOf(piece);
  if (notation == MoveNotation::kFigurines) {
    switch (type) {
      case kKing: return "\u2654";
      case kQueen: return "\u2655";
      case kRook: return "\u2656";
      case kBishop: return "\u2657";
      case kKnight: return "\u2658";
      default: break;
    }
  }
  if (notation == MoveNotation::kProblem && type == kKnight) return "S";
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(pieceLetter(type)))));
}

std::string algebraic(const MoveFact& move, MoveNotation notation) { return shortAlgebraic(move, notation, true); }

std::string san(const MoveFact& move) { return shortAlgebraic(move, MoveNotation::kEnglish, false); }

std::string moveCoordinates(const Move& m) {
  std::string text = squareName(m.fromFile, m.fromRow) + squareName(m.toFile, m.toRow);
  // En passant also places something other than kPawn, so it is excluded separately from
  // promotions.
  if (typeOf(m.mover) == kPawn && typeOf(m.placed) != kPawn && typeOf(m.placed) != kEnPassant)
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(pieceLetter(m.placed))));
  return text;
}

}  // namespace twomover
