#pragma once
// A move made and taken back whole. Position is the search state together with the
// piece lists kept in step with its board: make() changes the board, the kings'
// squares, the level and its en-passant file and the piece lists at once, and
// unmake() puts them all back. Code that keeps no piece lists makes its moves with a
// MoveScope, which takes the move back when it goes out of scope.
#include "rules/legal.h"
#include "rules/piece_lists.h"

namespace twomover {

class Position {
 public:
  // `forces` must be in step with state.board.
  Position(SearchState& state, Forces& forces) : state_(state), forces_(forces) {}

  // What unmake needs, besides the move, to take a made move back.
  struct [[nodiscard]] Undo {
    MadeMove made;
    Forces::Undo pieces;
  };

  // makeMove and makeThreatMove (legal.h), with the piece lists.
  Undo make(int level, const Move& m) {
    const MadeMove made = makeMove(state_, level, m);
    return Undo{made, forces_.make(m, made.captured)};
  }
  Undo makeThreat(const Move& m) {
    const MadeMove made = makeThreatMove(state_, m);
    return Undo{made, forces_.make(m, made.captured)};
  }
  void unmake(const Move& m, const Undo& undo) {
    forces_.unmake(m, undo.pieces);
    unmakeMove(state_, m, undo.made);
  }

  SearchState& state() const { return state_; }
  Forces& forces() const { return forces_; }

  // A move made on a Position while the scope lasts.
  class Scope {
   public:
    Scope(Position& position, int level, const Move& m)
        : position_(position), move_(m), undo_(position.make(level, m)) {}
    ~Scope() { position_.unmake(move_, undo_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // What stood on the destination (empty for en passant).
    PieceCode captured() const { return undo_.made.captured; }

   private:
    Position& position_;
    Move move_;
    Undo undo_;
  };

 private:
  SearchState& state_;
  Forces& forces_;
};

// A move made on the state (board, kings' squares, level and en-passant file) while
// the scope lasts, for code that keeps no piece lists.
class MoveScope {
 public:
  MoveScope(SearchState& state, int level, const Move& m) : state_(state), move_(m), made_(makeMove(state, level, m)) {}
  ~MoveScope() { unmakeMove(state_, move_, made_); }
  MoveScope(const MoveScope&) = delete;
  MoveScope& operator=(const MoveScope&) = delete;
  // What stood on the destination (empty for en passant).
  PieceCode captured() const { return made_.captured; }

 private:
  SearchState& state_;
  Move move_;
  MadeMove made_;
};

// Black passing (makeBlackPass) while the scope lasts; no man moves, so piece lists
// need nothing.
class BlackPassScope {
 public:
  explicit BlackPassScope(SearchState& state) : state_(state), made_(makeBlackPass(state)) {}
  ~BlackPassScope() { unmakeBlackPass(state_, made_); }
  BlackPassScope(const BlackPassScope&) = delete;
  BlackPassScope& operator=(const BlackPassScope&) = delete;

 private:
  SearchState& state_;
  MadeMove made_;
};

}  // namespace twomover
