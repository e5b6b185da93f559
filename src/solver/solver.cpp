#include "solver/solver.h"

#include "rules/check.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "solver/check_info.h"
#include "solver/king_safety.h"

namespace twomover {
namespace {

inline bool isWhiteDoubleStep(const Move& m) { return m.fromRow == 7 && m.toRow == 5 && m.placed == kPawn; }
inline bool isBlackDoubleStep(const Move& m) { return m.fromRow == 2 && m.toRow == 4 && m.placed == -kPawn; }

// Whether the king of `side` on (kf, kr) has a legal step.
bool kingCanMove(EngineState& s, const KingSafety& safety, int side, int kf, int kr) {
  for (int f = kf - 1; f <= kf + 1; ++f)
    for (int r = kr - 1; r <= kr + 1; ++r)
      if (onBoard(f, r) && s.board[f][r] * side <= 0 && (f != kf || r != kr) && safety.kingMayGo(s.board, f, r))
        return true;
  return false;
}

// Whether `side`, whose king `safety` has looked at (checkers found, pins not yet),
// has a legal move in the current search context; stops at the first.
// `forces` are both sides' pieces on the board. In check the king's steps are
// the likeliest way out; out of check the first move of an unpinned piece is
// legal, so the other pieces go first.
bool anyLegalMove(EngineState& s, int side, const Forces& forces, KingSafety& safety) {
  const int kf = side == kWhite ? s.whiteKingFile : s.blackKingFile;
  const int kr = side == kWhite ? s.whiteKingRow : s.blackKingRow;
  const bool kingOnBoard = onBoard(kf, kr) && s.board[kf][kr] == side * kKing;
  const bool inCheck = safety.checkerCount() > 0;
  if (inCheck && kingCanMove(s, safety, side, kf, kr)) return true;
  if (safety.checkerCount() >= 2) return false;
  safety.findPins(s.board);
  MoveList& list = s.currentList;
  const PieceList& own = forces.of(side);
  for (int p = 0; p < own.count; ++p) {
    if (typeOf(own.piece[p].code) == kKing) continue;
    list.count = 0;
    appendPieceMoves(s, own.piece[p].file, own.piece[p].row, list);
    for (int i = 1; i <= list.count; ++i)
      if (safety.isLegal(s, list[i])) return true;
  }
  return !inCheck && kingOnBoard && kingCanMove(s, safety, side, kf, kr);
}

bool hasLegalMove(EngineState& s, int side, const Forces& forces) {
  KingSafety safety;
  safety.findCheckers(s, side, forces.of(-side));
  return anyLegalMove(s, side, forces, safety);
}

// Black's answer to a White move that gives check (not en passant), whose
// checkers `info` names: is it mate?
bool isMate(EngineState& s, const Forces& forces, const CheckInfo::Checkers& checkers) {
  KingSafety safety;
  safety.takeCheckers(s, kBlack, forces.white, checkers.count, checkers.file, checkers.row);
  return !anyLegalMove(s, kBlack, forces, safety);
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
// `info` and `forces` describe the position. Only moves that give check are made
// on the board; legality is asked of those alone unless the list is already legal.
bool mateAmong(EngineState& s, const CheckInfo& info, Forces& forces, const MoveList& moves,
               bool movesAreLegal) {
  KingSafety whiteSafety;
  bool safetyKnown = false;
  return visitHintedFirst(moves, s.killerMate, [&](const Move& m) {
    const bool enPassant = m.placed == kEnPassant;
    if (!enPassant && !info.givesCheck(m)) return false;
    if (!movesAreLegal) {
      if (!safetyKnown) {
        whiteSafety.compute(s, kWhite, forces.black);
        safetyKnown = true;
      }
      if (!whiteSafety.isLegal(s, m)) return false;
    }
    s.searchLevel = 3;
    const PieceCode captured = applyMove(s, m);
    s.epFileAfterSecondMove = isWhiteDoubleStep(m) ? m.toFile : 0;
    // givesCheck is exact for every other move; en passant is asked on the board.
    const CheckInfo::Checkers checkers = enPassant ? CheckInfo::Checkers{} : info.checkersAfter(m);
    const Forces::Undo undo = forces.make(m, captured);
    bool mate = false;
    if (enPassant) {
      blackKingInCheck(s);
      mate = s.inCheck == 1 && !hasLegalMove(s, kBlack, forces);
    } else {
      mate = isMate(s, forces, checkers);
    }
    forces.unmake(m, undo);
    takeBackMove(s, m, captured);
    if (mate) s.killerMate = m;
    return mate;
  });
}

// Position after a defence (searchLevel 2, epFileAfterDefence set): can White mate
// at once? Only moves that may give check are listed.
bool hasMatingReply(EngineState& s, Forces& forces) {
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, s.blackKingFile, s.blackKingRow);
  const PieceList& whites = forces.white;
  MoveList& moves = s.secondMoveList;
  moves.count = 0;
  for (int i = 0; i < whites.count; ++i) {
    const PieceList::Entry& p = whites.piece[i];
    switch (info.reachOf(p.file, p.row, p.code)) {
      case CheckInfo::Reach::kNone: break;
      case CheckInfo::Reach::kDirect: info.appendDirectChecks(s.board, p.file, p.row, p.code, moves); break;
      case CheckInfo::Reach::kAny: appendPieceMoves(s, p.file, p.row, moves); break;
    }
  }
  return mateAmong(s, info, forces, moves, false);
}

// testThreat on the search's piece lists.
void threatens(EngineState& s, Forces& forces) {
  s.SideToMove = kWhite;
  s.threatFlag = 0;
  // White's generation at level 1 offers no en passant.
  generateMovesInto(s, kWhite, s.threatList);
  const int epFile = s.epFileAfterKey;
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, s.blackKingFile, s.blackKingRow);
  KingSafety whiteSafety;
  whiteSafety.compute(s, kWhite, forces.black);
  const MoveList& moves = s.threatList;
  for (int t = 1; t <= moves.count && s.threatFlag == 0; ++t) {
    const Move& m = moves[t];
    const bool takesKing = s.board[m.toFile][m.toRow] == -kKing;
    // Only a move that takes the king or gives check can be the threat.
    if (!takesKing && !info.givesCheck(m)) continue;
    if (!whiteSafety.isLegal(s, m)) continue;
    // Taking the king is the threat of a checking key; no check test is asked
    // about a board without the Black king. White has no en passant here, so
    // givesCheck is exact.
    if (takesKing) {
      s.threatFlag = 1;
      continue;
    }
    const CheckInfo::Checkers checkers = info.checkersAfter(m);
    const PieceCode captured = applyMove(s, m);
    const Forces::Undo undo = forces.make(m, captured);
    s.epFileAfterKey = threatReplyEpFile(s.board, epFile);
    if (isMate(s, forces, checkers)) s.threatFlag = 1;
    forces.unmake(m, undo);
    takeBackMove(s, m, captured);
  }
  s.epFileAfterKey = epFile;
  s.SideToMove = kWhite;
}

// Makes a defence, asks for a mating reply, takes it back.
bool defenceAnswered(EngineState& s, Forces& forces, const Move& d) {
  s.searchLevel = 2;
  const PieceCode captured = applyMove(s, d);
  const Forces::Undo undo = forces.make(d, captured);
  s.epFileAfterDefence = isBlackDoubleStep(d) ? d.toFile : 0;
  const bool answered = hasMatingReply(s, forces);
  forces.unmake(d, undo);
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
CandidateEffect examineCandidate(EngineState& s, Forces& forces, const Move& key) {
  CandidateEffect effect;
  s.searchLevel = 1;
  const PieceCode captured = applyMove(s, key);
  const Forces::Undo undo = forces.make(key, captured);
  s.keyCaptured = captured;
  s.epFileAfterKey = isWhiteDoubleStep(key) ? key.toFile : 0;

  // Defences are made legal one at a time, and only until the candidate's fate is
  // known: a quiet candidate falls at its first unanswered defence, a capturing
  // one at its first answered defence.
  MoveList& defences = s.defenceList;
  generateMovesInto(s, kBlack, defences);
  KingSafety blackSafety;
  blackSafety.compute(s, kBlack, forces.white);
  int legalDefences = 0;
  bool kingDefence = false;
  bool solution = true;
  const bool capturing = captured != kEmpty;
  const bool decided = visitHintedFirst(defences, s.killerDefence, [&](const Move& d) {
    if (!blackSafety.isLegal(s, d)) return false;
    ++legalDefences;
    kingDefence = kingDefence || d.placed == -kKing;
    s.searchLevel = 1;
    const bool answered = defenceAnswered(s, forces, d);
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
    threatens(s, forces);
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
  forces.unmake(key, undo);
  takeBackMove(s, key, captured);
  return effect;
}

// Whether candidate `key` could count cleanly, judged without looking for mates:
// only a quiet move that gives no check and leaves Black a king move and at least
// minDefences legal replies can. `info` describes the position before the key.
bool mayCountCleanly(EngineState& s, Forces& forces, const CheckInfo& info, const Move& key) {
  if (s.board[key.toFile][key.toRow] != kEmpty || info.givesCheck(key)) return false;
  s.searchLevel = 1;
  const PieceCode captured = applyMove(s, key);
  const Forces::Undo undo = forces.make(key, captured);
  s.epFileAfterKey = isWhiteDoubleStep(key) ? key.toFile : 0;
  MoveList& replies = s.defenceList;
  generateMovesInto(s, kBlack, replies);
  KingSafety blackSafety;
  blackSafety.compute(s, kBlack, forces.white);
  int legal = 0;
  bool kingMove = false;
  for (int i = 1; i <= replies.count; ++i) {
    if (!blackSafety.isLegal(s, replies[i])) continue;
    ++legal;
    kingMove = kingMove || replies[i].placed == -kKing;
  }
  forces.unmake(key, undo);
  takeBackMove(s, key, captured);
  return kingMove && legal >= s.settings.minDefences;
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
void prepareCandidates(EngineState& s, Forces& forces) {
  s.SideToMove = kWhite;
  s.noReplyFlag = 0;
  s.keyCount = 0;
  s.answeredCount = 0;
  s.searchLevel = 0;
  locateKing(s, kWhite);
  locateKing(s, kBlack);
  MoveList& keys = s.keyList;
  generateMovesInto(s, kWhite, keys);
  forces.collect(s.board);
  KingSafety whiteSafety;
  whiteSafety.compute(s, kWhite, forces.black);
  int kept = 0;
  for (int i = 1; i <= keys.count; ++i)
    if (whiteSafety.isLegal(s, keys[i])) keys[++kept] = keys[i];
  keys.count = kept;
  copyBoardToSaved(s);
}

// A first move that leaves Black no reply ends the search with -100 whatever came
// before it, so it is looked for first: the test stops at Black's first legal move.
bool someCandidateLeavesNoReply(EngineState& s, Forces& forces) {
  const MoveList& keys = s.keyList;
  for (int i = 1; i <= keys.count; ++i) {
    const Move& key = keys[i];
    s.searchLevel = 1;
    const PieceCode captured = applyMove(s, key);
    s.epFileAfterKey = isWhiteDoubleStep(key) ? key.toFile : 0;
    const Forces::Undo undo = forces.make(key, captured);
    const bool replies = hasLegalMove(s, kBlack, forces);
    forces.unmake(key, undo);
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
  Forces forces;
  forces.collect(s.board);
  threatens(s, forces);
}

void testMatingReply(EngineState& s) {
  copyMoveList(s.currentList, s.secondMoveList);
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, s.blackKingFile, s.blackKingRow);
  Forces forces;
  forces.collect(s.board);
  s.mateFound = mateAmong(s, info, forces, s.secondMoveList, true) ? 1 : 0;
}

void solveMateInTwo(EngineState& s) {
  Forces forces;
  prepareCandidates(s, forces);
  if (someCandidateLeavesNoReply(s, forces)) {
    s.noReplyFlag = 1;
    s.keyCount = -100;
  } else {
    const MoveList& keys = s.keyList;
    for (int i = 1; i <= keys.count; ++i) applyEffect(s, examineCandidate(s, forces, keys[i]), keys[i]);
  }
  finish(s);
}

bool isSoundProblem(EngineState& s) {
  Forces forces;
  prepareCandidates(s, forces);
  const MoveList& keys = s.keyList;
  if (keys.count == 0) {
    s.keyCount = 0;
    finish(s);
    return false;
  }
  if (keys.count <= 100) {
    // With at most 100 candidates one rejection keeps the counter below 1 for good,
    // so the order of judging does not matter: sound means no rejection and exactly
    // one cleanly counted solution. The candidates that could count go first; when
    // none of them counts, the others cannot make the answer yes.
    int counted = 0;
    bool rejected = false;
    locateKing(s, kBlack);
    CheckInfo info;
    info.compute(s.board, s.blackKingFile, s.blackKingRow);
    bool countable[kMoveListCapacity + 1];
    for (int i = 1; i <= keys.count && !rejected && counted <= 1; ++i) {
      countable[i] = mayCountCleanly(s, forces, info, keys[i]);
      if (!countable[i]) continue;
      const CandidateEffect e = examineCandidate(s, forces, keys[i]);
      rejected = e.rejects();
      if (!rejected && e.countsCleanly() && ++counted == 1) recordKey(s, keys[i]);
    }
    rejected = rejected || counted != 1 || someCandidateLeavesNoReply(s, forces);
    for (int i = 1; i <= keys.count && !rejected; ++i)
      if (!countable[i]) rejected = examineCandidate(s, forces, keys[i]).rejects();
    s.keyCount = rejected ? -100 : counted;
    finish(s);
    return s.keyCount == 1;
  }
  if (someCandidateLeavesNoReply(s, forces)) {
    s.keyCount = -100;
  } else {
    for (int i = 1; i <= keys.count; ++i) {
      applyEffect(s, examineCandidate(s, forces, keys[i]), keys[i]);
      if (!canStillEndAtOne(s.keyCount, keys.count - i)) break;
    }
  }
  finish(s);
  return s.keyCount == 1;
}

int threatReplyEpFile(const Board& board, int epFileAfterKey) {
  if (epFileAfterKey <= 0) return 0;
  const bool pawnStillThere = board[epFileAfterKey][5] == kPawn && board[epFileAfterKey][6] == kEmpty;
  return pawnStillThere ? epFileAfterKey : 0;
}

}  // namespace twomover
