#include "solver/explain.h"

#include <algorithm>
#include <memory>

#include "rules/check.h"
#include "rules/fen.h"
#include "rules/legal.h"
#include "rules/move_fact.h"
#include "rules/position.h"
#include "solver/solver.h"

namespace twomover {
namespace {

std::vector<Move> legalMoves(SearchState& s, int side) {
  legalMovesInto(s, side, s.currentList);
  return std::vector<Move>(s.currentList.entry.begin() + 1, s.currentList.entry.begin() + 1 + s.currentList.count);
}

MoveList asList(const std::vector<Move>& moves) {
  MoveList list;
  for (const Move& m : moves) list.append(m);
  return list;
}

// After a Black defence: White's mating moves, named (all, or the first).
std::vector<std::string> matingMoves(SearchState& s, bool all) {
  const std::vector<Move> moves = legalMoves(s, kWhite);
  const MoveList list = asList(moves);
  std::vector<std::string> mates;
  for (const Move& m : moves) {
    const Board before = s.board;
    const std::string name = moveName(before, m, list);
    if (s.board[m.toFile][m.toRow] == -kKing) {
      mates.push_back(name);
      if (!all) break;
      continue;
    }
    const MadeMove made = makeMove(s, kSecondMoveLevel, m);
    if (isCheckmated(s, kBlack)) mates.push_back(name + "#");
    unmakeMove(s, m, made);
    if (!all && !mates.empty()) break;
  }
  return mates;
}

// After a White first move (made at kKeyLevel): its threats as testThreat finds them,
// named in the order of White's legal moves; taking the king (after a check) is no
// mate and carries no "#".
std::vector<std::string> threatNames(SearchState& s) {
  const std::vector<Move> threats = threatsAfterCandidate(s);
  std::vector<std::string> names;
  if (threats.empty()) return names;
  const std::vector<Move> moves = legalMoves(s, kWhite);
  const MoveList list = asList(moves);
  for (const Move& m : moves) {
    if (std::none_of(threats.begin(), threats.end(), [&](const Move& t) { return sameMove(t, m); })) continue;
    names.push_back(moveName(s.board, m, list) + (s.board[m.toFile][m.toRow] == -kKing ? "" : "#"));
  }
  return names;
}

// After a White first move (made at kKeyLevel): the Black defence `d` with the
// mates that answer it (all, or the first), named.
Variation answeredVariation(SearchState& s, const Move& d, const MoveList& defences, bool complete) {
  Variation v;
  v.defence = moveName(s.board, d, defences);
  const MoveScope madeDefence(s, kDefenceLevel, d);
  whiteKingInCheck(s);
  if (s.inCheck == 1) v.defence += "+";
  v.mates = matingMoves(s, complete);
  return v;
}

bool checksAfter(SearchState& s, const Move& key) {
  const MoveScope made(s, kKeyLevel, key);
  blackKingInCheck(s);
  return s.inCheck == 1;
}

}  // namespace

Analysis analysePosition(SearchState& s) {
  Analysis a;
  a.minDefences = s.minDefences;
  const Board start = s.board;
  startAtDiagram(s, kWhite);
  const std::vector<Move> keys = legalMoves(s, kWhite);
  const MoveList keyList = asList(keys);
  for (const Move& key : keys) {
    FirstMove fm;
    fm.move = key;
    fm.name = moveName(s.board, key, keyList);
    const MoveScope madeKey(s, kKeyLevel, key);
    fm.captures = madeKey.captured() != kEmpty;
    blackKingInCheck(s);
    fm.givesCheck = s.inCheck == 1;

    const std::vector<Move> defences = legalMoves(s, kBlack);
    fm.defences = static_cast<int>(defences.size());
    fm.noReply = defences.empty();
    fm.mates = fm.noReply && fm.givesCheck;
    if (!fm.noReply) {
      const MoveList defenceList = asList(defences);
      for (const Move& d : defences) {
        fm.kingDefence = fm.kingDefence || d.placed == -kKing;
        fm.variations.push_back(answeredVariation(s, d, defenceList, true));
        if (!fm.variations.back().mates.empty()) ++fm.answered;
      }
      if (fm.isSolution()) fm.threats = threatNames(s);
      fm.threatens = !fm.threats.empty();
    }
    a.firstMoves.push_back(std::move(fm));
  }
  s.board = start;
  return a;
}

StatedVerdict stateVerdict(SearchState& s) {
  std::vector<CandidateFinding> found;
  solveMateInTwoWithFindings(s, found);
  // The solve leaves the diagram on the board and White's legal first moves listed.
  const MoveList keys = s.currentList;
  Analysis a;
  a.minDefences = s.minDefences;
  for (const CandidateFinding& c : found) {
    FirstMove fm;
    fm.move = c.move;
    fm.captures = c.captures;
    fm.noReply = c.noReply;
    fm.defences = c.defences;
    fm.answered = c.answered;
    fm.kingDefence = c.kingDefence;
    fm.threatens = c.threat;
    // Whether it checks matters to the rules and the words only here.
    if (fm.noReply || fm.isSolution()) fm.givesCheck = checksAfter(s, c.move);
    fm.mates = fm.noReply && fm.givesCheck;
    a.firstMoves.push_back(std::move(fm));
  }
  // The search stops at a first move that leaves no reply; the words prefer a mate
  // in one to a stalemate, so a stalemate is followed by a look for a mate.
  if (!a.firstMoves.empty() && a.firstMoves.back().noReply && !a.firstMoves.back().mates) {
    startAtDiagram(s, kWhite);
    for (int i = static_cast<int>(found.size()) + 1; i <= keys.count; ++i) {
      FirstMove fm;
      fm.move = keys[i];
      {
        const MoveScope made(s, kKeyLevel, fm.move);
        blackKingInCheck(s);
        fm.givesCheck = s.inCheck == 1;
        fm.noReply = fm.givesCheck && legalMoves(s, kBlack).empty();
        fm.mates = fm.noReply;
      }
      a.firstMoves.push_back(std::move(fm));
      if (a.firstMoves.back().mates) break;
    }
  }

  const VerdictFinding finding = a.finding();
  startAtDiagram(s, kWhite);
  const Board diagram = s.board;
  std::vector<int> named = finding.moves;
  if (finding.ordinaryKey >= 0) named.push_back(finding.ordinaryKey);
  for (const int i : named) {
    FirstMove& fm = a.firstMoves[static_cast<std::size_t>(i)];
    fm.name = moveName(diagram, fm.move, keys);
    fm.givesCheck = checksAfter(s, fm.move);
    if (finding.reason != VerdictReason::kKeyThreatens && finding.reason != VerdictReason::kCaptureRule) continue;
    const MoveScope made(s, kKeyLevel, fm.move);
    if (finding.reason == VerdictReason::kKeyThreatens) {
      fm.threats = threatNames(s);
    } else if (fm.captures) {
      const std::vector<Move> defences = legalMoves(s, kBlack);
      fm.variations.push_back(answeredVariation(s, found[static_cast<std::size_t>(i)].answeredDefence,
                                                asList(defences), false));
    }
  }
  s.board = diagram;
  return {finding.reason, a.words(finding)};
}

int Analysis::keyCount() const {
  std::int32_t count = 0;
  for (const FirstMove& fm : firstMoves) {
    CandidateFacts facts;
    facts.noReply = fm.noReply;
    facts.captures = fm.captures;
    facts.captureAnswered = fm.answered > 0;
    facts.solution = fm.isSolution();
    facts.threatens = fm.threatens;
    facts.defences = fm.defences;
    facts.kingDefence = fm.kingDefence;
    facts.givesCheck = fm.givesCheck;
    const CandidateEffect effect = blockRuleEffect(facts, minDefences);
    if (effect.noReply) return -100;
    applyBlockRuleEffect(count, effect);
  }
  return count;
}

VerdictFinding Analysis::finding() const {
  VerdictFinding f;
  std::vector<int> solutions;
  int noReply = -1;
  for (int i = 0; i < static_cast<int>(firstMoves.size()); ++i) {
    const FirstMove& fm = firstMoves[static_cast<std::size_t>(i)];
    // A mate in one is what a solver sees first, even after a stalemating move.
    if (fm.noReply && (noReply < 0 || (fm.mates && !firstMoves[static_cast<std::size_t>(noReply)].mates)))
      noReply = i;
    if (fm.isSolution()) solutions.push_back(i);
  }
  if (noReply >= 0) {
    f.reason = firstMoves[static_cast<std::size_t>(noReply)].mates ? VerdictReason::kMateInOne
                                                                   : VerdictReason::kStalemateInOne;
    f.moves = {noReply};
    return f;
  }
  if (keyCount() == 1) {
    f.reason = VerdictReason::kSound;
    f.moves = {solutions.front()};
    return f;
  }
  if (solutions.size() >= 2) {
    f.reason = VerdictReason::kSeveralKeys;
    f.moves = solutions;
    return f;
  }
  if (solutions.size() == 1) {
    const FirstMove& fm = firstMoves[static_cast<std::size_t>(solutions.front())];
    f.moves = solutions;
    f.reason = fm.captures               ? VerdictReason::kKeyCaptures
               : fm.givesCheck           ? VerdictReason::kKeyChecks
               : fm.threatens            ? VerdictReason::kKeyThreatens
               : fm.defences < minDefences ? VerdictReason::kTooFewDefences
               : !fm.kingDefence         ? VerdictReason::kNoKingDefence
                                         : VerdictReason::kCaptureRule;
    if (f.reason != VerdictReason::kCaptureRule) return f;
    f.ordinaryKey = solutions.front();
    f.moves.clear();
  }
  for (int i = 0; i < static_cast<int>(firstMoves.size()); ++i) {
    const FirstMove& fm = firstMoves[static_cast<std::size_t>(i)];
    if (fm.captures && fm.answered > 0) {
      f.reason = VerdictReason::kCaptureRule;
      f.moves = {i};
      return f;
    }
  }
  f.reason = VerdictReason::kNoSolution;
  f.ordinaryKey = -1;
  return f;
}

std::string Analysis::words(const VerdictFinding& f) const {
  const auto move = [&](std::size_t n) -> const FirstMove& { return firstMoves[static_cast<std::size_t>(f.moves[n])]; };
  switch (f.reason) {
    case VerdictReason::kNoSolution: return "no solution";
    case VerdictReason::kSound: return soundVerdictText(firstMoveText(move(0)));
    case VerdictReason::kMateInOne: return "rejected: mate in one (" + firstMoveText(move(0)) + ")";
    case VerdictReason::kStalemateInOne: return "rejected: stalemate in one (" + firstMoveText(move(0)) + ")";
    case VerdictReason::kSeveralKeys: {
      std::vector<std::string> names;
      for (std::size_t n = 0; n < f.moves.size(); ++n) names.push_back(move(n).name);
      return "rejected: " + std::to_string(names.size()) + " keys (" + movesText(names, "1.") + ")";
    }
    case VerdictReason::kKeyCaptures: return "rejected: the key captures (" + firstMoveText(move(0)) + ")";
    case VerdictReason::kKeyChecks: return "rejected: the key gives check (" + firstMoveText(move(0)) + ")";
    case VerdictReason::kKeyThreatens:
      return "rejected: the key threatens " + movesText(move(0).threats, "2.") + " (" + firstMoveText(move(0)) + ")";
    case VerdictReason::kTooFewDefences:
      return "rejected: too few defences (" + std::to_string(move(0).defences) + " < " + std::to_string(minDefences) +
             ") (" + firstMoveText(move(0)) + ")";
    case VerdictReason::kNoKingDefence:
      return "rejected: no defence by the Black king (" + firstMoveText(move(0)) + ")";
    case VerdictReason::kCaptureRule: break;
  }
  // A problemist reads "rejected" of a position a solver calls sound as a mistake, so
  // the words say which rule rejects, which capture and which defence it is.
  const FirstMove& capture = move(0);
  std::string text = "rejected by the rule against captures (a first move that captures rejects the position when "
                     "a Black reply to it is answered by mate): " + firstMoveText(capture);
  for (const Variation& v : capture.variations)
    if (!v.mates.empty()) {
      text += " " + v.defence + " 2." + v.mates.front();
      break;
    }
  if (f.ordinaryKey >= 0)
    return text + "; as an ordinary two-mover it is sound: " +
           firstMoveText(firstMoves[static_cast<std::size_t>(f.ordinaryKey)]) + "!";
  return text + "; as an ordinary two-mover it has no solution";
}

std::string recordedKeyName(SearchState& s) {
  startAtDiagram(s, kWhite);
  const std::vector<Move> keys = legalMoves(s, kWhite);
  const MoveList list = asList(keys);
  std::vector<Move> matching;
  for (const Move& m : keys)
    if (m.fromFile == s.foundKey.fromFile && m.fromRow == s.foundKey.fromRow && m.toFile == s.foundKey.toFile &&
        m.toRow == s.foundKey.toRow)
      matching.push_back(m);
  if (matching.size() == 1) return moveName(s.board, matching.front(), list);
  // A promotion: its four entries share the squares; the solution tells which piece.
  const Analysis a = analysePosition(s);
  for (const FirstMove& fm : a.firstMoves)
    for (const Move& m : matching)
      if (fm.move == m && fm.isSolution()) return fm.name;
  return matching.empty() ? "" : moveName(s.board, matching.front(), list);
}

std::string soundVerdictText(const std::string& key) { return "sound: " + key + "!"; }

std::string firstMoveName(SearchState& s, const Move& first) {
  startAtDiagram(s, kWhite);
  auto legal = std::make_unique<MoveList>();
  legalMovesInto(s, kWhite, *legal);
  return moveName(s.board, first, *legal);
}

bool firstMoveChecks(SearchState& s, const Move& first) {
  startAtDiagram(s, kWhite);
  return checksAfter(s, first);
}

std::string generalVerdictText(SearchState& s, const GeneralVerdict& verdict) {
  startAtDiagram(s, kWhite);
  auto legal = std::make_unique<MoveList>();
  legalMovesInto(s, kWhite, *legal);
  const Board board = s.board;
  const auto named = [&](const std::vector<Move>& moves) {
    std::vector<std::string> names;
    for (const Move& m : moves) {
      const MoveMark mark = std::any_of(verdict.shortMates.begin(), verdict.shortMates.end(),
                                        [&](const Move& mate) { return sameMove(mate, m); })
                                ? MoveMark::kMate
                            : checksAfter(s, m) ? MoveMark::kCheck
                                                : MoveMark::kNone;
      names.push_back(algebraic(moveFact(board, m, *legal, mark)));
    }
    return names;
  };
  if (verdict.sound()) return soundVerdictText("1." + named(verdict.keys).front());
  if (!verdict.shortMates.empty()) return "rejected: short mate (" + movesText(named(verdict.shortMates), "1.") + ")";
  if (verdict.keys.size() >= 2)
    return "rejected: " + std::to_string(verdict.keys.size()) + " keys (" + movesText(named(verdict.keys), "1.") + ")";
  return "no solution";
}

std::string reasonCode(VerdictReason reason) {
  switch (reason) {
    case VerdictReason::kSound: return "sound";
    case VerdictReason::kNoSolution: return "noSolution";
    case VerdictReason::kMateInOne: return "mateInOne";
    case VerdictReason::kStalemateInOne: return "stalemateInOne";
    case VerdictReason::kSeveralKeys: return "severalKeys";
    case VerdictReason::kKeyCaptures: return "keyCaptures";
    case VerdictReason::kKeyChecks: return "keyChecks";
    case VerdictReason::kKeyThreatens: return "keyThreatens";
    case VerdictReason::kTooFewDefences: return "tooFewDefences";
    case VerdictReason::kNoKingDefence: return "noKingDefence";
    case VerdictReason::kCaptureRule: return "captureRule";
  }
  return "";
}

std::string firstMoveText(const FirstMove& fm) {
  return "1." + fm.name + (fm.mates ? "#" : fm.givesCheck ? "+" : "");
}

std::string movesText(const std::vector<std::string>& names, const std::string& prefix) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + prefix + names[i];
  return out;
}

}  // namespace twomover
