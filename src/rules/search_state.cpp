#include "rules/search_state.h"

namespace twomover {

void copyBoardToSaved(SearchState& state) {
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) state.savedBoard[f][r] = state.board[f][r];
}

void copySavedToBoard(SearchState& state) {
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) state.board[f][r] = state.savedBoard[f][r];
}

void copyMoveList(const MoveList& from, MoveList& to) {
  for (int i = 1; i <= from.count; ++i) to[i] = from[i];
  to.count = from.count;
}

}  // namespace twomover
