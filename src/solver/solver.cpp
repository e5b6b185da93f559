#include "solver/solver.h"

#include "rules/check.h"
#include "rules/king_safety.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/position.h"
#include "solver/check_info.h"
#include "solver/mate_search.h"

namespace twomover {
namespace {

// With the threat move `m` legal and made as testThreat makes it: is Black mated?
// Asked of every move, so exact whatever checks stand: after a checking key a move
// that leaves the key's check standing mates as well.
bool threatMates(SearchState& s, Forces& forces, const Move& m) {
  const MadeMove made = makeThreatMove(s, m);
  const Forces::Undo undo = forces.make(m, made.captured);
  blackKingInCheck(s);
  const bool mate = s.inCheck == 1 && !hasLegalMove(s, kBlack, forces);
  forces.unmake(m, undo);
  unmakeMove(s, m, made);
  return mate;
}

// testThreat on the search's piece lists. With `all`, every threat goes there: each
// legal move is asked (threatMates), where the test alone needs only the moves that
// take the king or give check.
void threatens(SearchState& s, Forces& forces, std::vector<Move>* all = nullptr) {
  s.SideToMove = kWhite;
  s.threatFlag = 0;
  // White's generation at level 1 offers no en passant.
  generateMovesInto(s, kWhite, forces, s.threatList);
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, forces.occupied, s.blackKingFile, s.blackKingRow);
  KingSafety whiteSafety;
  whiteSafety.compute(s, kWhite, forces);
  const MoveList& moves = s.threatList;
  Position position(s, forces);
  for (int t = 1; t <= moves.count && (all != nullptr || s.threatFlag == 0); ++t) {
    const Move& m = moves[t];
    const bool takesKing = s.board[m.toFile][m.toRow] == -kKing;
    if (all != nullptr) {
      if (whiteSafety.isLegal(s, m) && (takesKing || threatMates(s, forces, m))) {
        s.threatFlag = 1;
        all->push_back(m);
      }
      continue;
    }
    // Only a move that takes the king or gives check can be the threat: a key that
    // checks has the taking of the king.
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
    const Position::Undo undo = position.makeThreat(m);
    if (isMate(s, forces, checkers)) s.threatFlag = 1;
    position.unmake(m, undo);
  }
  s.SideToMove = kWhite;
}

// Whether Black, with legal replies `defences` (to be filtered by `safety`), has a
// king move and at least `needed` legal replies; stops as soon as it knows.
bool enoughDefences(SearchState& s, const KingSafety& safety, const MoveList& defences, int needed) {
  int legal = 0;
  bool kingMove = false;
  for (int i = 1; i <= defences.count && !(kingMove && legal >= needed); ++i) {
    const Move& d = defences[i];
    if ((legal >= needed && d.placed != -kKing) || !safety.isLegal(s, d)) continue;
    ++legal;
    kingMove = kingMove || d.placed == -kKing;
  }
  return kingMove && legal >= needed;
}

// Judges candidate `key` with the board as before it; the board is restored.
// With `countableOnly` (the position before the key) a candidate that could not
// count cleanly (it captures, gives check, or leaves Black no king move or fewer
// than minDefences replies) is only marked deferred.
CandidateEffect examineCandidate(SearchState& s, Forces& forces, const Move& key,
                                 const CheckInfo* countableOnly = nullptr, CandidateFinding* finding = nullptr) {
  CandidateEffect effect;
  CandidateFacts facts;
  if (countableOnly != nullptr &&
      (s.board[key.toFile][key.toRow] != kEmpty || countableOnly->givesCheck(key))) {
    effect.deferred = true;
    return effect;
  }
  Position position(s, forces);
  const Position::Scope made(position, kKeyLevel, key);
  s.keyCaptured = made.captured();

  // Defences are made legal one at a time, and only until the candidate's fate is
  // known: a quiet candidate falls at its first unanswered defence, a capturing
  // one at its first answered defence.
  KingSafety blackSafety;
  blackSafety.compute(s, kBlack, forces);
  int legalDefences = 0;
  bool kingDefence = false;
  bool solution = true;
  const bool capturing = made.captured() != kEmpty;
  int answeredDefences = 0;
  auto judge = [&](const Move& d) {
    ++legalDefences;
    kingDefence = kingDefence || d.placed == -kKing;
    const bool answered = defenceAnswered(s, forces, d);
    answeredDefences += answered;
    if (capturing) {
      if (answered && !facts.captureAnswered) {
        facts.captureAnswered = true;
        if (finding != nullptr) finding->answeredDefence = d;
      }
      solution = solution && answered;
      // The verdict needs only the rejection; its words also whether the capture solves.
      return facts.captureAnswered && (finding == nullptr || !solution);
    }
    if (!answered) {
      solution = false;
      s.killerDefence = d;
      return true;
    }
    return false;
  };
  // The defence that refuted the last candidate often refutes this one as well, so
  // it is tried before Black's other moves are even listed.
  const Move killer = s.killerDefence;
  const bool killerTried = isBlackMove(s, forces, killer) && blackSafety.isLegal(s, killer);
  bool decided = killerTried && judge(killer);
  MoveList& defences = s.defenceList;
  if (!decided) generateMovesInto(s, kBlack, forces, defences);
  if (!decided && countableOnly != nullptr && !enoughDefences(s, blackSafety, defences, s.minDefences)) {
    effect.deferred = true;
    return effect;
  }
  for (int i = 1; i <= defences.count && !decided; ++i) {
    const Move& d = defences[i];
    if ((killerTried && sameMove(d, killer)) || !blackSafety.isLegal(s, d)) continue;
    decided = judge(d);
  }
  if (finding != nullptr) {
    finding->move = key;
    finding->captures = capturing;
    finding->defences = legalDefences;
    finding->answered = answeredDefences;
    finding->noReply = legalDefences == 0;
  }
  facts.noReply = !decided && legalDefences == 0;
  facts.captures = capturing;
  facts.solution = solution && !facts.noReply;
  if (!facts.noReply && !capturing && solution) {
    threatens(s, forces);
    if (finding != nullptr) {
      finding->threat = s.threatFlag == 1;
      finding->kingDefence = kingDefence;
    }
    facts.threatens = s.threatFlag == 1;
    facts.defences = legalDefences;
    facts.kingDefence = kingDefence;
    if (kingDefence) {
      blackKingInCheck(s);
      facts.givesCheck = s.inCheck == 1;
    }
  }
  effect = blockRuleEffect(facts, s.minDefences);
  s.answeredCount = answeredDefences;
  s.kingDefenceFlag = kingDefence ? 1 : 0;
  return effect;
}

void recordKey(SearchState& s, const Move& key) {
  s.foundKey = KeyMove{key.fromFile, key.fromRow, key.toFile, key.toRow};
  s.keyPiece = key.mover;
}

void applyEffect(SearchState& s, const CandidateEffect& e, const Move& key) {
  if (applyBlockRuleEffect(s.keyCount, e)) recordKey(s, key);
}

// White's legal first moves into keyList; the board is saved.
void prepareCandidates(SearchState& s, Forces& forces) {
  s.SideToMove = kWhite;
  s.noReplyFlag = 0;
  s.keyCount = 0;
  s.answeredCount = 0;
  startAtDiagram(s, kWhite);
  locateKing(s, kWhite);
  locateKing(s, kBlack);
  forces.collect(s.board);
  legalMovesInto(s, kWhite, forces, s.keyList);
  copyBoardToSaved(s);
}

// Whether a first move leaves Black no reply (rule 1, which rejects whatever else
// happens); the test of each stops at Black's first legal move.
bool someCandidateLeavesNoReply(SearchState& s, Forces& forces) {
  const MoveList& keys = s.keyList;
  Position position(s, forces);
  for (int i = 1; i <= keys.count; ++i) {
    const Position::Scope made(position, kKeyLevel, keys[i]);
    if (!hasLegalMove(s, kBlack, forces)) return true;
  }
  return false;
}

void finish(SearchState& s) {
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

CandidateEffect blockRuleEffect(const CandidateFacts& f, int minDefences) {
  CandidateEffect e;
  if (f.noReply) {
    e.noReply = true;
  } else if (f.captures) {
    e.rejectBefore = f.captureAnswered;
  } else if (f.solution) {
    e.rejectBefore = f.threatens || f.defences < minDefences;
    e.increment = f.kingDefence;
    e.rejectAfter = !f.kingDefence || f.givesCheck;
  }
  return e;
}

bool applyBlockRuleEffect(std::int32_t& keyCount, const CandidateEffect& e) {
  bool record = false;
  if (e.noReply || e.rejectBefore) keyCount = -100;
  if (e.increment) {
    keyCount += 1;
    record = keyCount == 1;
  }
  if (e.rejectAfter) keyCount = -100;
  return record;
}

void testThreat(SearchState& s) {
  Forces forces;
  forces.collect(s.board);
  threatens(s, forces);
}

std::vector<Move> threatsAfterCandidate(SearchState& s) {
  Forces forces;
  forces.collect(s.board);
  std::vector<Move> threats;
  threatens(s, forces, &threats);
  return threats;
}

void testMatingReply(SearchState& s) {
  copyMoveList(s.currentList, s.secondMoveList);
  Forces forces;
  forces.collect(s.board);
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, forces.occupied, s.blackKingFile, s.blackKingRow);
  s.mateFound = mateAmong(s, info, forces, s.secondMoveList, true) ? 1 : 0;
}

namespace {

void solve(SearchState& s, std::vector<CandidateFinding>* findings) {
  Forces forces;
  prepareCandidates(s, forces);
  if (findings != nullptr) findings->clear();
  // A candidate that leaves Black no reply ends the search with -100 whatever came
  // before it, so the loop simply stops there.
  const MoveList& keys = s.keyList;
  for (int i = 1; i <= keys.count; ++i) {
    CandidateFinding* finding = findings != nullptr ? &findings->emplace_back() : nullptr;
    const CandidateEffect e = examineCandidate(s, forces, keys[i], nullptr, finding);
    if (e.noReply) {
      s.noReplyFlag = 1;
      s.keyCount = -100;
      break;
    }
    applyEffect(s, e, keys[i]);
  }
  finish(s);
}

}  // namespace

void solveMateInTwo(SearchState& s) { solve(s, nullptr); }

void solveMateInTwoWithFindings(SearchState& s, std::vector<CandidateFinding>& findings) { solve(s, &findings); }

bool isSoundProblem(SearchState& s) {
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
    info.compute(s.board, forces.occupied, s.blackKingFile, s.blackKingRow);
    bool countable[101];  // indexed like keyList, which has at most 100 entries here
    for (int i = 1; i <= keys.count && !rejected && counted <= 1; ++i) {
      const CandidateEffect e = examineCandidate(s, forces, keys[i], &info);
      countable[i] = !e.deferred;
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

}  // namespace twomover
