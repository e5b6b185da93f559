#pragma once
// The building blocks of the mate-in-two searches, shared by the block-problem
// verdict and the general one: whether a side can move, whether White mates at once.
// Each keeps `forces` in step with the board and brings the board back unchanged.
#include <vector>

#include "rules/king_safety.h"
#include "rules/legal.h"
#include "rules/search_state.h"
#include "solver/check_info.h"

namespace twomover {

// After a White move that gives check (not en passant), with `checkers` as
// CheckInfo named them before the move: is Black mated?
bool isMate(SearchState& s, const Forces& forces, const CheckInfo::Checkers& checkers);

// Whether `m` is one of Black's moves in the current search context: it is
// listed for the piece on its source square. Uses the current list.
bool isBlackMove(SearchState& s, const Forces& forces, const Move& m);

// White to move: does one of White's moves in `moves` mate? `info` and `forces`
// describe the position. Only moves that give check are made on the board (at
// kSecondMoveLevel); legality is asked of those alone unless the list is already legal.
bool mateAmong(SearchState& s, const CheckInfo& info, Forces& forces, const MoveList& moves, bool movesAreLegal);

// White to move, Black not in check: whether White's legal move `m`, one that
// gives check by `info` or takes en passant, mates. Made at kSecondMoveLevel and
// taken back.
bool matesAfter(SearchState& s, const CheckInfo& info, Forces& forces, const Move& m);

// White to move, Black not in check: the pseudo-legal moves of `moves` that are
// legal and mate, in list order, into `mates` (cleared first). None when Black
// has no king.
void matesAmong(SearchState& s, Forces& forces, const MoveList& moves, std::vector<Move>& mates);

// White to move at any level: can White mate at once? Only moves that may give
// check are listed (into the second-move list).
bool hasMatingReply(SearchState& s, Forces& forces);

// Makes the Black move `d` at kDefenceLevel, asks for a mating reply, takes it back.
bool defenceAnswered(SearchState& s, Forces& forces, const Move& d);

}  // namespace twomover
