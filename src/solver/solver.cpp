#include "solver/solver.h"

#include <algorithm>
#include <cstdlib>

#include "rules/check.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "solver/check_info.h"

namespace twomover {
namespace {

inline bool isWhiteDoubleStep(const Move& m) { return m.fromRow == 7 && m.toRow == 5 && m.placed == kPawn; }
inline bool isBlackDoubleStep(const Move& m) { return m.fromRow == 2 && m.toRow == 4 && m.placed == -kPawn; }

// Whether `to` takes the checker on `checker` or stands between it and the king.
inline bool meetsCheck(int kf, int kr, const Attackers& checker, int toFile, int toRow) {
  if (toFile == checker.file && toRow == checker.row) return true;
  const int cdf = checker.file - kf, cdr = checker.row - kr;
  const int tdf = toFile - kf, tdr = toRow - kr;
  const int dist = std::max(std::abs(cdf), std::abs(cdr));
  const int tdist = std::max(std::abs(tdf), std::abs(tdr));
  // On the same line from the king (same step direction, the checker aligned with it).
  const bool aligned = cdf == 0 || cdr == 0 || std::abs(cdf) == std::abs(cdr);
  return aligned && tdist < dist && tdf * dist == cdf * tdist && tdr * dist == cdr * tdist;
}

// Whether `side` has a legal move in the current search context; stops at the first.
// The king's moves are tried first (in check they are the likeliest way out), and
// in check only moves that take the checker or block its line are made at all.
bool hasLegalMove(EngineState& s, int side) {
  locateKing(s, side);
  const int kf = side == kWhite ? s.whiteKingFile : s.blackKingFile;
  const int kr = side == kWhite ? s.whiteKingRow : s.blackKingRow;
  const Attackers checkers = attackersOf(s.board, kf, kr, -side);
  MoveList& list = s.currentList;
  list.count = 0;
  appendPieceMoves(s, kf, kr, list);
  for (int i = 1; i <= list.count; ++i)
    if (isLegalMove(s, list[i], side)) return true;
  if (checkers.count >= 2) return false;
  for (int f = 1; f <= 8; ++f) {
    for (int r = 1; r <= 8; ++r) {
      const PieceCode code = s.board[f][r];
      if (code * side <= 0 || typeOf(code) == kKing) continue;
      list.count = 0;
      appendPieceMoves(s, f, r, list);
      for (int i = 1; i <= list.count; ++i) {
        const Move& m = list[i];
        if (checkers.count == 1 && typeOf(m.placed) != kEnPassant && !meetsCheck(kf, kr, checkers, m.toFile, m.toRow))
          continue;
        if (isLegalMove(s, m, side)) return true;
      }
    }
  }
  return false;
}

// With a White move just made: is Black mated? Black's replies are generated in
// the context the caller has set.
bool blackIsMated(EngineState& s) {
  blackKingInCheck(s);
  return s.inCheck == 1 && !hasLegalMove(s, kBlack);
}

inline bool sameMove(const Move& a, const Move& b) {
  return a.fromFile == b.fromFile && a.fromRow == b.fromRow && a.toFile == b.toFile && a.toRow == b.toRow &&
         a.placed == b.placed;
}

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

// White to move after a defence: does one of White's moves in `moves` mate?
// Only moves that give check are made on the board; legality is asked of those alone
// unless the list is already legal.
bool mateAmong(EngineState& s, const MoveList& moves, bool movesAreLegal) {
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, s.blackKingFile, s.blackKingRow);
  return visitHintedFirst(moves, s.killerMate, [&](const Move& m) {
    if (m.placed != kEnPassant && !info.givesCheck(m)) return false;
    s.searchLevel = 3;
    const PieceCode captured = applyMove(s, m);
    s.epFileAfterSecondMove = isWhiteDoubleStep(m) ? m.toFile : 0;
    bool mate = false;
    blackKingInCheck(s);
    if (s.inCheck == 1) {
      bool legal = movesAreLegal;
      if (!legal) {
        whiteKingInCheck(s);
        legal = s.inCheck == 0;
      }
      mate = legal && !hasLegalMove(s, kBlack);
    }
    takeBackMove(s, m, captured);
    if (mate) s.killerMate = m;
    return mate;
  });
}

// Position after a defence (searchLevel 2, epFileAfterDefence set): can White mate at once?
bool hasMatingReply(EngineState& s) {
  generateMovesInto(s, kWhite, s.secondMoveList);
  return mateAmong(s, s.secondMoveList, false);
}

// Makes a defence, asks for a mating reply, takes it back.
bool defenceAnswered(EngineState& s, const Move& d) {
  s.searchLevel = 2;
  const PieceCode captured = applyMove(s, d);
  s.epFileAfterDefence = isBlackDoubleStep(d) ? d.toFile : 0;
  const bool answered = hasMatingReply(s);
  takeBackMove(s, d, captured);
  return answered;
}

// The effect of one candidate on keyCount, applied in this order:
// rejectBefore sets -100; increment adds 1 (recording the key at exactly 1);
// rejectAfter sets -100.
struct CandidateEffect {
  bool noReply = false;
  bool rejectBefore = false;
  bool increment = false;
  bool rejectAfter = false;

  bool rejects() const { return noReply || rejectBefore || rejectAfter; }
  bool countsCleanly() const { return increment && !rejectBefore && !rejectAfter; }
};

// Judges candidate `key` with the board as before it; the board is restored.
CandidateEffect examineCandidate(EngineState& s, const Move& key) {
  CandidateEffect effect;
  s.searchLevel = 1;
  const PieceCode captured = applyMove(s, key);
  s.keyCaptured = captured;
  s.epFileAfterKey = isWhiteDoubleStep(key) ? key.toFile : 0;

  // Defences are made legal one at a time, and only until the candidate's fate is
  // known: a quiet candidate falls at its first unanswered defence, a capturing
  // one at its first answered defence.
  MoveList& defences = s.defenceList;
  generateMovesInto(s, kBlack, defences);
  int legalDefences = 0;
  bool kingDefence = false;
  bool solution = true;
  const bool capturing = captured != kEmpty;
  const bool decided = visitHintedFirst(defences, s.killerDefence, [&](const Move& d) {
    if (!isLegalMove(s, d, kBlack)) return false;
    ++legalDefences;
    kingDefence = kingDefence || d.placed == -kKing;
    s.searchLevel = 1;
    const bool answered = defenceAnswered(s, d);
    if (capturing && answered) return effect.rejectBefore = true;
    if (!capturing && !answered) {
      solution = false;
      s.killerDefence = d;
      return true;
    }
    return false;
  });
  if (!decided && legalDefences == 0) {
    effect.noReply = true;
  } else if (!capturing && solution) {
    s.searchLevel = 1;
    testThreat(s);
    effect.rejectBefore = s.threatFlag == 1 || legalDefences < s.settings.minDefences;
    effect.increment = kingDefence;
    if (kingDefence) {
      blackKingInCheck(s);
      effect.rejectAfter = s.inCheck == 1;
    } else {
      effect.rejectAfter = true;
    }
  }
  s.kingDefenceFlag = 0;
  takeBackMove(s, key, captured);
  return effect;
}

void recordKey(EngineState& s, const Move& key) {
  s.foundKey = KeyMove{key.fromFile, key.fromRow, key.toFile, key.toRow};
  s.keyPiece = key.mover;
}

void applyEffect(EngineState& s, const CandidateEffect& e, const Move& key) {
  if (e.noReply || e.rejectBefore) s.keyCount = -100;
  if (e.increment) {
    s.keyCount += 1;
    if (s.keyCount == 1) recordKey(s, key);
  }
  if (e.rejectAfter) s.keyCount = -100;
}

// White's legal first moves into keyList; the board is saved.
void prepareCandidates(EngineState& s) {
  s.SideToMove = kWhite;
  s.noReplyFlag = 0;
  s.keyCount = 0;
  s.answeredCount = 0;
  s.searchLevel = 0;
  locateKing(s, kWhite);
  locateKing(s, kBlack);
  generateMovesInto(s, kWhite, s.keyList);
  keepLegalMovesIn(s, s.keyList, kWhite);
  copyBoardToSaved(s);
}

// A first move that leaves Black no reply ends the search with -100 whatever came
// before it, so it is looked for first: the test stops at Black's first legal move.
bool someCandidateLeavesNoReply(EngineState& s) {
  const MoveList& keys = s.keyList;
  for (int i = 1; i <= keys.count; ++i) {
    const Move& key = keys[i];
    s.searchLevel = 1;
    const PieceCode captured = applyMove(s, key);
    s.epFileAfterKey = isWhiteDoubleStep(key) ? key.toFile : 0;
    const bool replies = hasLegalMove(s, kBlack);
    takeBackMove(s, key, captured);
    if (!replies) return true;
  }
  return false;
}

void finish(EngineState& s) {
  copySavedToBoard(s);
  copyMoveList(s.keyList, s.currentList);
}

// Whether a counter now at `keyCount`, with `remaining` candidates still to
// judge, can still end at exactly 1. Each candidate adds at most 1; from 2 or more
// only a rejection (-100, or -99 when it also adds) followed by a hundred counted
// candidates would lead back to 1.
bool canStillEndAtOne(int keyCount, int remaining) {
  if (keyCount >= 2) return remaining >= 101;
  return keyCount + remaining >= 1;
}

}  // namespace

void testThreat(EngineState& s) {
  s.SideToMove = kWhite;
  s.threatFlag = 0;
  // White's generation at level 1 offers no en passant.
  generateMovesInto(s, kWhite, s.threatList);
  // The key pawn can be taken en passant only while it still stands where its double
  // step put it, with the square it passed empty; White's extra move may have changed that.
  const int epFile = s.epFileAfterKey;
  const bool epStillPossible = epFile > 0 && s.board[epFile][5] == kPawn && s.board[epFile][6] == kEmpty;
  s.epFileAfterKey = epStillPossible ? epFile : 0;
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, s.blackKingFile, s.blackKingRow);
  const MoveList& moves = s.threatList;
  for (int t = 1; t <= moves.count && s.threatFlag == 0; ++t) {
    const Move& m = moves[t];
    const bool takesKing = s.board[m.toFile][m.toRow] == -kKing;
    // Only a move that takes the king or gives check can be the threat.
    if (!takesKing && !info.givesCheck(m)) continue;
    const PieceCode captured = applyMove(s, m);
    whiteKingInCheck(s);
    if (s.inCheck == 0) {
      // Taking the king is the threat of a checking key; no check test is asked
      // about a board without the Black king.
      if (takesKing || blackIsMated(s)) s.threatFlag = 1;
    }
    takeBackMove(s, m, captured);
  }
  s.epFileAfterKey = epFile;
  s.SideToMove = kWhite;
}

void testMatingReply(EngineState& s) {
  copyMoveList(s.currentList, s.secondMoveList);
  s.mateFound = mateAmong(s, s.secondMoveList, true) ? 1 : 0;
}

void solveMateInTwo(EngineState& s) {
  prepareCandidates(s);
  if (someCandidateLeavesNoReply(s)) {
    s.noReplyFlag = 1;
    s.keyCount = -100;
  } else {
    const MoveList& keys = s.keyList;
    for (int i = 1; i <= keys.count; ++i) applyEffect(s, examineCandidate(s, keys[i]), keys[i]);
  }
  finish(s);
}

bool isSoundProblem(EngineState& s) {
  prepareCandidates(s);
  const MoveList& keys = s.keyList;
  if (keys.count == 0 || someCandidateLeavesNoReply(s)) {
    s.keyCount = keys.count == 0 ? 0 : -100;
    finish(s);
    return false;
  }
  if (keys.count <= 100) {
    // With at most 100 candidates one rejection keeps the counter below 1 for good,
    // so the order of judging does not matter: sound means no rejection and exactly
    // one cleanly counted solution.
    int counted = 0;
    for (int i = 1; i <= keys.count; ++i) {
      const CandidateEffect e = examineCandidate(s, keys[i]);
      if (e.rejects()) {
        s.keyCount = -100;
        break;
      }
      if (e.countsCleanly() && ++counted == 1) recordKey(s, keys[i]);
      s.keyCount = counted;
      if (counted > 1) break;
    }
  } else {
    for (int i = 1; i <= keys.count; ++i) {
      applyEffect(s, examineCandidate(s, keys[i]), keys[i]);
      if (!canStillEndAtOne(s.keyCount, keys.count - i)) break;
    }
  }
  finish(s);
  return s.keyCount == 1;
}

}  // namespace twomover
