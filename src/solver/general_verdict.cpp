#include "solver/general_verdict.h"

#include <memory>

#include "rules/check.h"
#include "rules/king_safety.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/piece_lists.h"
#include "rules/position.h"
#include "solver/check_info.h"
#include "solver/mate_search.h"

namespace twomover {
namespace {

// White's legal first moves into the key list, the diagram's pieces into `forces`.
void prepare(SearchState& s, Forces& forces) {
  startAtDiagram(s, kWhite);
  locateKing(s, kWhite);
  locateKing(s, kBlack);
  forces.collect(s.board);
  legalMovesInto(s, kWhite, forces, s.keyList);
}

enum class Outcome {
  kRefuted,    // a legal Black reply has no mating answer
  kKey,        // every legal Black reply is answered by a mate
  kMate,       // Black has no legal reply and stands in check
  kStalemate,  // Black has no legal reply and is not in check
};

// What White's first move `first` leads to; stops at the first unanswered reply.
// The reply that refuted the last first move is tried before the others are
// listed: it often refutes this one too.
Outcome judgeFirstMove(SearchState& s, Forces& forces, const Move& first) {
  Position position(s, forces);
  const Position::Scope made(position, kKeyLevel, first);
  KingSafety blackSafety;
  blackSafety.compute(s, kBlack, forces);
  bool anyReply = false;
  const auto refutes = [&](const Move& d) {
    anyReply = true;
    if (defenceAnswered(s, forces, d)) return false;
    s.killerDefence = d;
    return true;
  };
  const Move killer = s.killerDefence;
  const bool killerLegal = isBlackMove(s, forces, killer) && blackSafety.isLegal(s, killer);
  bool refuted = killerLegal && refutes(killer);
  if (!refuted) {
    MoveList& replies = s.defenceList;
    generateMovesInto(s, kBlack, forces, replies);
    for (int i = 1; i <= replies.count && !refuted; ++i) {
      const Move& d = replies[i];
      if ((killerLegal && sameMove(d, killer)) || !blackSafety.isLegal(s, d)) continue;
      refuted = refutes(d);
    }
  }
  if (refuted) return Outcome::kRefuted;
  if (!anyReply) return blackSafety.checkerCount() > 0 ? Outcome::kMate : Outcome::kStalemate;
  return Outcome::kKey;
}

// White to move: whether the legal move `m` mates. Asked of every legal move of
// Black afterwards, so only for showing and counting, never in the search's loops.
bool matesAtOnce(SearchState& s, const Move& m) {
  const MoveScope made(s, kSecondMoveLevel, m);
  return isCheckmated(s, kBlack);
}

// After the quiet first move `first`: does White threaten mate?
bool threatens(SearchState& s, Forces& forces, const Move& first) {
  Position position(s, forces);
  const Position::Scope made(position, kKeyLevel, first);
  const BlackPassScope pass(s);
  return hasMatingReply(s, forces);
}

bool quietBefore(const SearchState& s, const CheckInfo& info, const Move& first) {
  const bool captures = s.board[first.toFile][first.toRow] != kEmpty || typeOf(first.placed) == kEnPassant;
  return !captures && !info.givesCheck(first);
}

}  // namespace

GeneralVerdict solveGeneral(SearchState& s) {
  GeneralVerdict verdict;
  Forces forces;
  prepare(s, forces);
  const MoveList& firsts = s.keyList;
  for (int i = 1; i <= firsts.count; ++i) {
    const Outcome outcome = judgeFirstMove(s, forces, firsts[i]);
    if (outcome == Outcome::kMate) verdict.shortMates.push_back(firsts[i]);
    if (outcome == Outcome::kMate || outcome == Outcome::kKey) verdict.keys.push_back(firsts[i]);
  }
  return verdict;
}

std::vector<Move> threatsOf(SearchState& s, const Move& first) {
  startAtDiagram(s, kWhite);
  std::vector<Move> threats;
  const MoveScope made(s, kKeyLevel, first);
  blackKingInCheck(s);
  if (s.inCheck == 0) {
    const BlackPassScope pass(s);
    Forces forces;
    forces.collect(s.board);
    // White's moves as if Black had passed: the list the search keeps for the threat.
    generateMovesInto(s, kWhite, forces, s.threatList);
    matesAmong(s, forces, s.threatList, threats);
  }
  return threats;
}

std::vector<Move> defencesAfter(SearchState& s, const Move& first, const std::vector<Move>& threats) {
  startAtDiagram(s, kWhite);
  std::vector<Move> defences;
  auto replies = std::make_unique<MoveList>();
  auto white = std::make_unique<MoveList>();
  const MoveScope madeFirst(s, kKeyLevel, first);
  legalMovesInto(s, kBlack, *replies);
  for (int i = 1; i <= replies->count; ++i) {
    const Move& d = (*replies)[i];
    const MoveScope made(s, kDefenceLevel, d);
    bool threatMates = false;
    if (!threats.empty()) {
      legalMovesInto(s, kWhite, *white);
      for (int w = 1; w <= white->count && !threatMates; ++w)
        for (const Move& t : threats)
          if (sameMove((*white)[w], t) && matesAtOnce(s, (*white)[w])) threatMates = true;
    }
    if (!threatMates) defences.push_back(d);
  }
  return defences;
}

bool isQuietMove(SearchState& s, const Move& first) {
  if (s.board[first.toFile][first.toRow] != kEmpty || typeOf(first.placed) == kEnPassant) return false;
  startAtDiagram(s, kWhite);
  const MoveScope made(s, kKeyLevel, first);
  blackKingInCheck(s);
  return s.inCheck != 1;
}

bool isSoundThreatProblem(SearchState& s, ThreatProblem& result) {
  Forces forces;
  prepare(s, forces);
  locateKing(s, kBlack);
  CheckInfo info;
  info.compute(s.board, forces.occupied, s.blackKingFile, s.blackKingRow);
  const MoveList& firsts = s.keyList;
  // The quiet first moves go first: without exactly one quiet key that threatens,
  // the answer is no whatever the others do, and most positions end here.
  int key = 0;
  for (int i = 1; i <= firsts.count; ++i) {
    if (!quietBefore(s, info, firsts[i])) continue;
    const Outcome outcome = judgeFirstMove(s, forces, firsts[i]);
    if (outcome == Outcome::kRefuted || outcome == Outcome::kStalemate) continue;
    if (key != 0 || !threatens(s, forces, firsts[i])) return false;
    key = i;
  }
  if (key == 0) return false;
  // A short mate spoils it, and so does a second key that checks or captures.
  if (hasMatingReply(s, forces)) return false;
  for (int i = 1; i <= firsts.count; ++i) {
    if (quietBefore(s, info, firsts[i])) continue;
    const Outcome outcome = judgeFirstMove(s, forces, firsts[i]);
    if (outcome == Outcome::kKey || outcome == Outcome::kMate) return false;
  }
  result.key = firsts[key];
  result.defences = static_cast<int>(defencesAfter(s, result.key, threatsOf(s, result.key)).size());
  return true;
}

}  // namespace twomover
