#pragma once
#include "rules/search_state.h"

namespace twomover {

struct Forces;
class KingSafety;

// Pseudo-legal moves of one side into `list`, replacing its contents.
// Squares are scanned file by file (a8, a7, ..., a1, b8, ..., h1); a piece's
// entries are grouped and ordered by the ray and jump tables; pawns list the
// double step, single step (or its four promotions, N B R Q), captures towards
// the lower file then the higher, then en passant towards the higher file then
// the lower. En passant rests on the search context alone:
//   White: kDefenceLevel with epFileAfterDefence;
//   Black: kKeyLevel with epFileAfterKey, kSecondMoveLevel with epFileAfterSecondMove.
void generateMovesInto(const SearchState& state, int side, MoveList& list);

// Appends the pseudo-legal moves of the one piece on (file, row), in the same order.
void appendPieceMoves(const SearchState& state, int file, int row, MoveList& list);

// The same for a search that keeps `forces` in step with the board: no square is scanned.
void generateMovesInto(const SearchState& state, int side, const Forces& forces, MoveList& list);
void appendPieceMoves(const SearchState& state, const Forces& forces, int file, int row, MoveList& list);

// The moves of generateMovesInto that `safety` (computed for `side`'s king, found
// on the board) lets through without making them: the legal ones, in the same
// order, and every en-passant capture, which only the board can judge.
void generateSafeMovesInto(const SearchState& state, int side, const Forces& forces, const KingSafety& safety,
                           MoveList& list);

// The file on which `side` may take en passant in the search context, else 0.
int enPassantFileFor(const SearchState& state, int side);

}  // namespace twomover
