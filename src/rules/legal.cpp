#include "rules/legal.h"

#include "rules/check.h"
#include "rules/king_safety.h"
#include "rules/movegen.h"

namespace twomover {

void startAtDiagram(SearchState& state, int side) {
  state.searchLevel = side == kWhite ? kDiagramLevel : kKeyLevel;
  state.epFileAfterKey = state.epFileAfterDefence = state.epFileAfterSecondMove = 0;
}

void startAfterMove(SearchState& state, int side, int epFile) {
  startAtDiagram(state, side);
  state.searchLevel = side == kWhite ? kDefenceLevel : kKeyLevel;
  (side == kWhite ? state.epFileAfterDefence : state.epFileAfterKey) = epFile;
}

int threatReplyEpFile(const Board& board, int epFileAfterKey) {
  if (epFileAfterKey <= 0) return 0;
  const bool pawnStillThere = board[epFileAfterKey][5] == kPawn && board[epFileAfterKey][6] == kEmpty;
  return pawnStillThere ? epFileAfterKey : 0;
}

bool isLegalMove(SearchState& state, const Move& move, int side) {
  // Any level a move of `side` leads to will do: the level and its file come back.
  const MadeMove made = makeMove(state, side == kWhite ? kKeyLevel : kDefenceLevel, move);
  if (side == kWhite)
    whiteKingInCheck(state);
  else
    blackKingInCheck(state);
  unmakeMove(state, move, made);
  return state.inCheck == 0;
}

void legalMovesInto(SearchState& state, int side, const Forces& forces, MoveList& list) {
  KingSafety safety;
  safety.compute(state, side, forces);
  if (!safety.kingFound()) {
    generateMovesInto(state, side, forces, list);
  } else {
    generateSafeMovesInto(state, side, forces, safety, list);
    // What is left to judge: en passant, on the board.
    if (enPassantFileFor(state, side) == 0) return;
  }
  int kept = 0;
  for (int i = 1; i <= list.count; ++i)
    if (safety.isLegal(state, list[i])) list[++kept] = list[i];
  list.count = kept;
}

void legalMovesInto(SearchState& state, int side, MoveList& list) {
  Forces forces;
  forces.collect(state.board);
  legalMovesInto(state, side, forces, list);
}

// In check the king's steps are the likeliest way out; out of check the first
// move of an unpinned piece is legal, so the other pieces go first.
bool anyLegalMove(SearchState& s, int side, const Forces& forces, KingSafety& safety) {
  const int kf = side == kWhite ? s.whiteKingFile : s.blackKingFile;
  const int kr = side == kWhite ? s.whiteKingRow : s.blackKingRow;
  const bool kingOnBoard = onBoard(kf, kr) && s.board[kf][kr] == side * kKing;
  const bool inCheck = safety.checkerCount() > 0;
  if (inCheck && safety.kingHasStep()) return true;
  if (safety.checkerCount() >= 2) return false;
  safety.findPins(s.board);
  MoveList& list = s.currentList;
  const PieceList& own = forces.of(side);
  // In check a piece other than a pawn gets out of it exactly when it is not
  // pinned and reaches the checker or a square between; pawns go move by move.
  const Bitboard targets = inCheck ? safety.checkTargets() : 0;
  for (int p = 0; p < own.count; ++p) {
    const PieceList::Entry& piece = own.piece[p];
    const PieceCode type = typeOf(piece.code);
    if (type == kKing) continue;
    if (inCheck && type != kPawn) {
      if (attacksFrom(piece, forces.occupied, targets) != 0 && !safety.isPinned(piece.file, piece.row)) return true;
      continue;
    }
    list.count = 0;
    appendPieceMoves(s, forces, piece.file, piece.row, list);
    for (int i = 1; i <= list.count; ++i)
      if (safety.isLegal(s, list[i])) return true;
  }
  return !inCheck && kingOnBoard && safety.kingHasStep();
}

bool hasLegalMove(SearchState& s, int side, const Forces& forces) {
  KingSafety safety;
  safety.findCheckers(s, side, forces);
  return anyLegalMove(s, side, forces, safety);
}

bool isCheckmated(SearchState& state, int side) {
  if (side == kWhite)
    whiteKingInCheck(state);
  else
    blackKingInCheck(state);
  if (state.inCheck != 1) return false;
  Forces forces;
  forces.collect(state.board);
  return !hasLegalMove(state, side, forces);
}

}  // namespace twomover
