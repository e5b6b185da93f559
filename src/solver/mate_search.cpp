#include "solver/mate_search.h"

#include "rules/check.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/position.h"

namespace twomover {
namespace {

// Index of `hint` in the list, or 0: the search tries that entry first.
int indexOf(const MoveList& list, const Move& hint) {
  for (int i = 1; i <= list.count; ++i)
    if (sameMove(list[i], hint)) return i;
  return 0;
}

// Visits the entries with the hinted one first; `visit` returns true to stop.
template <typename Visit>
bool visitHintedFirst(const MoveList& list, const Move& hint, Visit visit) {
  const int first = indexOf(list, hint);
  if (first > 0 && visit(list[first])) return true;
  for (int i = 1; i <= list.count; ++i)
    if (i != first && visit(list[i])) return true;
  return false;
}

}  // namespace

bool isMate(SearchState& s, const Forces& forces, const CheckInfo::Checkers& checkers) {
  KingSafety safety;
  safety.takeCheckers(s, kBlack, forces, checkers.count, checkers.file, checkers.row);
  return !anyLegalMove(s, kBlack, forces, safety);
}

bool isBlackMove(SearchState& s, const Forces& forces, const Move& m) {
  if (m.mover >= 0 || s.board[m.fromFile][m.fromRow] != m.mover) return false;
  MoveList& list = s.currentList;
  list.count = 0;
  appendPieceMoves(s, forces, m.fromFile, m.fromRow, list);
  for (int i = 1; i <= list.count; ++i)
    if (sameMove(list[i], m)) return true;
  return false;
}

bool matesAfter(SearchState& s, const CheckInfo& info, Forces& forces, const Move& m) {
  const bool enPassant = m.placed == kEnPassant;
  if (!enPassant) {
    // Most checks leave the king a flight: asked before the move is made.
    const Bitboard king = bitOf(s.blackKingFile, s.blackKingRow), to = bitOf(m.toFile, m.toRow);
    const Bitboard flights = kStepMasks.king[squareOf(s.blackKingFile, s.blackKingRow)] &
                             ~(forces.occupiedBy(kBlack) & ~to);
    const Bitboard after = ((forces.occupied & ~bitOf(m.fromFile, m.fromRow)) | to) & ~king;
    if ((flights & ~forces.attackedAmongAfter(flights, after, m)) != 0) return false;
  }
  // givesCheck is exact for every other move; en passant is asked on the board.
  const CheckInfo::Checkers checkers = enPassant ? CheckInfo::Checkers{} : info.checkersAfter(m);
  Position position(s, forces);
  const Position::Scope made(position, kSecondMoveLevel, m);
  if (enPassant) {
    blackKingInCheck(s);
    return s.inCheck == 1 && !hasLegalMove(s, kBlack, forces);
  }
  return isMate(s, forces, checkers);
}

bool mateAmong(SearchState& s, const CheckInfo& info, Forces& forces, const MoveList& moves,
               bool movesAreLegal) {
  KingSafety whiteSafety;
  bool safetyKnown = false;
  return visitHintedFirst(moves, s.killerMate, [&](const Move& m) {
    if (m.placed != kEnPassant && !info.givesCheck(m)) return false;
    if (!movesAreLegal) {
      if (!safetyKnown) {
        whiteSafety.compute(s, kWhite, forces);
        safetyKnown = true;
      }
      if (!whiteSafety.isLegal(s, m)) return false;
    }
    const bool mate = matesAfter(s, info, forces, m);
    if (mate) s.killerMate = m;
    return mate;
  });
}

void matesAmong(SearchState& s, Forces& forces, const MoveList& moves, std::vector<Move>& mates) {
  mates.clear();
  if (!locateKing(s, kBlack)) return;
  CheckInfo info;
  info.compute(s.board, forces.occupied, s.blackKingFile, s.blackKingRow);
  KingSafety whiteSafety;
  bool safetyKnown = false;
  for (int i = 1; i <= moves.count; ++i) {
    const Move& m = moves[i];
    if (m.placed != kEnPassant && !info.givesCheck(m)) continue;
    if (!safetyKnown) {
      whiteSafety.compute(s, kWhite, forces);
      safetyKnown = true;
    }
    if (whiteSafety.isLegal(s, m) && matesAfter(s, info, forces, m)) mates.push_back(m);
  }
}

bool hasMatingReply(SearchState& s, Forces& forces) {
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, forces.occupied, s.blackKingFile, s.blackKingRow);
  const PieceList& whites = forces.white;
  MoveList& moves = s.secondMoveList;
  moves.count = 0;
  for (int i = 0; i < whites.count; ++i) {
    const PieceList::Entry& p = whites.piece[i];
    switch (info.reachOf(p.file, p.row, p.code)) {
      case CheckInfo::Reach::kNone: break;
      case CheckInfo::Reach::kDirect: info.appendDirectChecks(s.board, forces.occupied, p.file, p.row, p.code, moves); break;
      case CheckInfo::Reach::kAny: appendPieceMoves(s, forces, p.file, p.row, moves); break;
    }
  }
  return mateAmong(s, info, forces, moves, false);
}

bool defenceAnswered(SearchState& s, Forces& forces, const Move& d) {
  Position position(s, forces);
  const Position::Scope made(position, kDefenceLevel, d);
  return hasMatingReply(s, forces);
}

}  // namespace twomover
