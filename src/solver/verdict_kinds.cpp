#include "solver/verdict_kinds.h"

#include "rules/check.h"
#include "solver/explain.h"
#include "solver/general_verdict.h"
#include "solver/solver.h"

namespace twomover {
namespace {

void recordKey(SearchState& s, bool sound, const Move& key) {
  s.keyCount = sound ? 1 : 0;
  if (!sound) return;
  s.foundKey = KeyMove{key.fromFile, key.fromRow, key.toFile, key.toRow};
  s.keyPiece = key.mover;
}

bool soundAnyKey(SearchState& s) {
  const GeneralVerdict verdict = solveGeneral(s);
  const bool sound = verdict.sound();
  recordKey(s, sound, sound ? verdict.keys.front() : Move{});
  return sound;
}

bool soundThreatProblem(SearchState& s) {
  ThreatProblem problem;
  const bool sound = isSoundThreatProblem(s, problem) && problem.defences >= s.minDefences;
  recordKey(s, sound, problem.key);
  return sound;
}

std::string blockWords(SearchState& s) { return stateVerdict(s).text; }

std::string anyKeyWords(SearchState& s) { return generalVerdictText(s, solveGeneral(s)); }

// A sound mate in two that is no threat problem is named by the demand its key misses.
std::string threatProblemWords(SearchState& s) {
  const GeneralVerdict verdict = solveGeneral(s);
  if (!verdict.sound()) return generalVerdictText(s, verdict);
  const Move key = verdict.keys.front();
  const std::string name = firstMoveName(s, key);
  if (firstMoveChecks(s, key)) return "its key 1." + name + "+ checks";
  if (!isQuietMove(s, key)) return "its key 1." + name + " captures";
  const std::vector<Move> threats = threatsOf(s, key);
  if (threats.empty()) return "its key 1." + name + " threatens nothing";
  if (static_cast<int>(defencesAfter(s, key, threats).size()) < s.minDefences)
    return "too few defences against the threat";
  return "sound: 1." + name + "!";
}

constexpr std::array<VerdictKindRow, kVerdictKindCount> kTable{{
      {VerdictKind::kBlock, "block problem", isSoundProblem, FullVerdict::kKeyCount, blockWords,
       ThreatTest::kWhiteMovesAgain, DefenceTest::kEveryReply, false},
      {VerdictKind::kAnyKey, "any mate in two", soundAnyKey, FullVerdict::kGeneral, anyKeyWords,
       ThreatTest::kBlackPasses, DefenceTest::kNoThreatMates, true},
      {VerdictKind::kThreat, "threat problem", soundThreatProblem, FullVerdict::kGeneral, threatProblemWords,
       ThreatTest::kBlackPasses, DefenceTest::kNoThreatMates, true},
}};

constexpr bool rowsInOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<std::size_t>(kTable[i].kind) != i) return false;
  return true;
}
static_assert(rowsInOrder(), "each verdict kind's row stands at its own index");

}  // namespace

const std::array<VerdictKindRow, kVerdictKindCount>& verdictKindTable() { return kTable; }

const VerdictKindRow& verdictKind(VerdictKind kind) {
  return verdictKindTable()[static_cast<std::size_t>(kind)];
}

}  // namespace twomover
