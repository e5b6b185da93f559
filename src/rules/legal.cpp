#include "rules/legal.h"

#include "rules/check.h"
#include "rules/king_safety.h"
#include "rules/movegen.h"

namespace twomover {

void startAtDiagram(SearchState& state, int side) {
  state.searchLevel = side == kWhite ? kDiagramLevel : kKeyLevel;
  state.epFileAfterKey = state.epFileAfterDefence = state.epFileAfterSecondMove = 0;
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

}  // namespace twomover
