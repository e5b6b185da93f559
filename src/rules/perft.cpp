#include "rules/perft.h"

#include <memory>
#include <vector>

#include "rules/check.h"
#include "rules/legal.h"
#include "rules/piece_lists.h"
#include "rules/position.h"

namespace twomover {
namespace {

// The level a move of `side` leads to: each reads the en-passant file the other side's last move left.
int levelAfter(int side) { return side == kWhite ? kKeyLevel : kDefenceLevel; }

std::uint64_t count(SearchState& s, Forces& forces, int side, int depth, std::vector<MoveList>& lists) {
  MoveList& moves = lists[static_cast<std::size_t>(depth - 1)];
  legalMovesInto(s, side, forces, moves);
  if (depth == 1) return static_cast<std::uint64_t>(moves.count);
  std::uint64_t leaves = 0;
  Position position(s, forces);
  for (int i = 1; i <= moves.count; ++i) {
    const Move& m = moves[i];
    const Position::Scope made(position, levelAfter(side), m);
    leaves += count(s, forces, -side, depth - 1, lists);
  }
  return leaves;
}

}  // namespace

void startCounting(SearchState& state, int side, int epFile) {
  startAfterMove(state, side, epFile);
  locateKing(state, kWhite);
  locateKing(state, kBlack);
}

std::uint64_t perft(SearchState& state, int side, int depth) {
  if (depth <= 0) return 1;
  Forces forces;
  forces.collect(state.board);
  std::vector<MoveList> lists(static_cast<std::size_t>(depth));
  return count(state, forces, side, depth, lists);
}

}  // namespace twomover
