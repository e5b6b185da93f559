#pragma once
// The move-by-move work of the judgement: Black's legal moves, White's mates after
// a Black move, and whether a mate is pure and economical. Internal to src/quality.
#include <cstdint>
#include <vector>

#include "rules/search_state.h"

namespace twomover::quality {

// One list per ply, allocated once per judgement: the search follows up to four plies
// and naming needs a legal list beside them.
struct PlyLists {
  MoveList first;   // White's first moves (kDiagramLevel)
  MoveList black;   // Black's moves after White's first move, or in the diagram
  MoveList white;   // White's moves after a Black move
  MoveList naming;  // a legal list, for disambiguating a move's name
  std::vector<Move> mateScratch;
  Move refuters[2];  // Black moves that last refuted a White first move
};

// How many of Black's legal moves are king moves: the flights.
int countFlights(const MoveList& legalBlack);

// A total order of moves: from, to, then what lands (so each promotion apart).
inline std::int64_t moveOrder(const Move& m) {
  return static_cast<std::int64_t>((m.fromFile * 10 + m.fromRow) * 100 + m.toFile * 10 + m.toRow) * 1000 + m.placed;
}

// After a Black move (made at kDefenceLevel): White's moves that mate, in list
// order, into `mates` (cleared first). Uses lists.white and the state's current list.
void findMates(SearchState& s, PlyLists& lists, std::vector<Move>& mates);

// Makes Black move `d` (Black to move at kKeyLevel), finds White's mates after it,
// takes it back.
void matesAfterBlackMove(SearchState& s, PlyLists& lists, const Move& d, std::vector<Move>& mates);

// With the mate `m` just made on the board (at kSecondMoveLevel):
// pure and economical as the project defines them. Uses the state's current list.
bool isPureMate(const Board& board);
bool isEconomicalMate(SearchState& s);

}  // namespace twomover::quality
