#pragma once
// Making and taking back a move, and which moves are legal.
#include <cassert>

#include "rules/search_state.h"

namespace twomover {

struct Forces;
class KingSafety;

// What unmakeMove needs, besides the move, to take a made move back. Small enough
// to travel in registers. A move made and never taken back leaves the state wrong,
// so the result must be kept.
struct [[nodiscard]] MadeMove {
  PieceCode captured = kEmpty;  // what stood on the destination; always empty for en passant
  std::int32_t level = 0;       // the level the move led to
  std::int32_t levelBefore = 0;
  std::int32_t epFileBefore = 0;  // that level's en-passant file before the move
};

// The one way to make a move: `move` on state.board as the move that leads to
// `level` (kKeyLevel, kDefenceLevel or kSecondMoveLevel), which becomes the search
// level, with the file of a double step (else 0) as that level's en-passant file.
// placed +20 / -20 is an en-passant capture: a pawn of the mover's colour lands on
// the destination and the pawn beside the source, on the destination's file, is
// removed. Every other move writes `placed` on the destination.
MadeMove makeMove(SearchState& state, int level, const Move& move);

// White's move at the key's level as if Black had passed: the threat. Black may
// still take the key pawn en passant, but only while it stands where its double
// step put it and the square it passed is empty.
MadeMove makeThreatMove(SearchState& state, const Move& move);

// Takes back `move`, made by makeMove or makeThreatMove with the result `made`: the
// board, the level and the en-passant file come back exactly as they were.
void unmakeMove(SearchState& state, const Move& move, MadeMove made);

// Black passing after White's first move (made at kKeyLevel), a move of its own that
// moves no man: White moves again at the level that follows a Black reply, with no
// double step of Black's to take en passant. unmakeBlackPass takes it back.
MadeMove makeBlackPass(SearchState& state);
void unmakeBlackPass(SearchState& state, MadeMove made);

// The diagram with `side` to move and no pawn just double-stepped: the level of
// White's first move, or of Black's reply to it; no level has an en-passant file.
void startAtDiagram(SearchState& state, int side);

// The diagram with `side` to move just after the other side's move, which may have
// double-stepped a pawn on `epFile` (else 0): the level that move leads to, with that
// file, as a move of White (kKeyLevel) or of Black (kDefenceLevel) leaves them.
void startAfterMove(SearchState& state, int side, int epFile);

// The en-passant file Black's replies may use after the threat: `epFileAfterKey`
// while the key pawn still stands where its double step put it and the square it
// passed is empty (the extra move may have moved it on, or put a piece there), else 0.
int threatReplyEpFile(const Board& board, int epFileAfterKey);

// The legal moves: the moves of `side` in the search context after which its king
// is not attacked, into `list`, in the generator's order. The board comes back
// unchanged; state.inCheck carries no meaning afterwards.
void legalMovesInto(SearchState& state, int side, MoveList& list);

// The same for a search that keeps `forces` in step with the board.
void legalMovesInto(SearchState& state, int side, const Forces& forces, MoveList& list);

// Whether `side`, whose king `safety` has looked at (checkers found, pins not yet),
// has a legal move in the search context; stops at the first. Uses the current list.
bool anyLegalMove(SearchState& s, int side, const Forces& forces, KingSafety& safety);

// The same from scratch.
bool hasLegalMove(SearchState& s, int side, const Forces& forces);

// `side` to move in the search context: whether its king is in check and it has no
// legal move. Sets state.inCheck; uses the current list.
bool isCheckmated(SearchState& state, int side);

// Whether `side`'s king is safe after the move, made on the board and looked at: what
// legal means. The lists above ask it only of what cannot be told without making the
// move (en passant, a side without its king).
bool isLegalMove(SearchState& state, const Move& move, int side);

// Making and taking back are inline: the search does little else between them.
namespace make_move_detail {

// Keeps the check tests' remembered king squares current, so they never scan.
inline void moveKingSquare(SearchState& s, PieceCode mover, int file, int row) {
  if (mover == kKing) {
    s.whiteKingFile = file;
    s.whiteKingRow = row;
  } else if (mover == -kKing) {
    s.blackKingFile = file;
    s.blackKingRow = row;
  }
}

// The board half of makeMove: returns what stood on the destination.
inline PieceCode placeMove(SearchState& s, const Move& m) {
  Board& b = s.board;
  b[m.fromFile][m.fromRow] = kEmpty;
  if (m.placed == kEnPassant) {
    b[m.toFile][m.toRow] = kPawn;
    b[m.toFile][m.toRow + 1] = kEmpty;
    return kEmpty;
  }
  if (m.placed == -kEnPassant) {
    b[m.toFile][m.toRow] = -kPawn;
    b[m.toFile][m.toRow - 1] = kEmpty;
    return kEmpty;
  }
  const PieceCode captured = b[m.toFile][m.toRow];
  b[m.toFile][m.toRow] = m.placed;
  moveKingSquare(s, m.mover, m.toFile, m.toRow);
  return captured;
}

inline std::int32_t& epFileOf(SearchState& s, int level) {
  assert(level >= kKeyLevel && level <= kSecondMoveLevel);
  if (level == kKeyLevel) return s.epFileAfterKey;
  return level == kDefenceLevel ? s.epFileAfterDefence : s.epFileAfterSecondMove;
}

}  // namespace make_move_detail

inline MadeMove makeMove(SearchState& state, int level, const Move& move) {
  std::int32_t& epFile = make_move_detail::epFileOf(state, level);
  const MadeMove made{make_move_detail::placeMove(state, move), level, state.searchLevel, epFile};
  state.searchLevel = level;
  epFile = enPassantFileAfter(move);
  return made;
}

inline MadeMove makeThreatMove(SearchState& state, const Move& move) {
  assert(state.searchLevel == kKeyLevel && move.mover > 0);
  const MadeMove made{make_move_detail::placeMove(state, move), kKeyLevel, state.searchLevel, state.epFileAfterKey};
  state.epFileAfterKey = threatReplyEpFile(state.board, made.epFileBefore);
  return made;
}

inline MadeMove makeBlackPass(SearchState& state) {
  const MadeMove made{kEmpty, kDefenceLevel, state.searchLevel, state.epFileAfterDefence};
  state.searchLevel = kDefenceLevel;
  state.epFileAfterDefence = 0;
  return made;
}

inline void unmakeBlackPass(SearchState& state, MadeMove made) {
  state.searchLevel = made.levelBefore;
  state.epFileAfterDefence = made.epFileBefore;
}

inline void unmakeMove(SearchState& state, const Move& m, MadeMove made) {
  Board& b = state.board;
  if (m.placed == kEnPassant) {
    b[m.fromFile][m.fromRow] = kPawn;
    b[m.toFile][m.toRow + 1] = -kPawn;
    b[m.toFile][m.toRow] = kEmpty;
  } else if (m.placed == -kEnPassant) {
    b[m.fromFile][m.fromRow] = -kPawn;
    b[m.toFile][m.toRow - 1] = kPawn;
    b[m.toFile][m.toRow] = kEmpty;
  } else {
    b[m.toFile][m.toRow] = made.captured;
    b[m.fromFile][m.fromRow] = m.mover;
    make_move_detail::moveKingSquare(state, m.mover, m.fromFile, m.fromRow);
  }
  state.searchLevel = made.levelBefore;
  make_move_detail::epFileOf(state, made.level) = made.epFileBefore;
}

}  // namespace twomover
