#include "composer/improve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "composer/economy.h"
#include "composer/store_floor.h"
#include "quality/judgement.h"
#include "quality/key_play.h"
#include "solver/verdict_kinds.h"

namespace twomover {
namespace {

// A key of the required piece, or of any piece when none is required (0).
bool keyPieceWanted(const SearchState& s, std::int32_t requiredKeyPiece) {
  return keyPieceAllowed(requiredKeyPiece, s.keyPiece);
}

// exp(-drop / temperature) as a draw from the state's stream.
bool acceptWorse(EngineState& s, std::int32_t drop, double temperature) {
  const double chance = std::exp(-static_cast<double>(drop) / temperature);
  return static_cast<double>(randomInt(s, 999999)) < chance * 1e6;
}

// The verdict of the board in the state, and the key the economy pass must keep.
bool settleVerdict(EngineState& s, std::int32_t requiredKeyPiece) {
  const bool sound = isSoundOfKind(s.search, s.composer.kind) && keyPieceWanted(s.search, requiredKeyPiece);
  s.composer.acceptedKey = s.search.foundKey;
  return sound;
}

}  // namespace

Judgement judgeOfKind(EngineState& state) {
  JudgeOptions options;
  options.kind = state.composer.kind;
  return judgePosition(state.search, options);
}

std::int32_t judgedScore(EngineState& state) { return judgeOfKind(state).score; }

ProblemScorer flooredScorer(const QualityGoals& floor) {
  if (!floor.any()) return judgedScore;
  return [floor](EngineState& state) { return flooredScore(floor, judgeOfKind(state)); };
}

namespace {

// The board holds a candidate made from `before`: keeps it when it is fit, sound with a
// key of the wanted piece (of any piece when the scorer counts the piece as a goal)
// and scores at least `floor`, else puts `before` back.
bool judgeCandidate(EngineState& s, const Board& before, const MaterialCounts& limits, const ProblemScorer& scorer,
                    std::int32_t requiredKeyPiece, std::int32_t floor, std::int32_t& score, ImproveResult& result,
                    bool keyPieceIsGoal = false) {
  if (!fitForComposing(s, limits)) {
    s.search.board = before;
    return false;
  }
  ++result.tried;
  // The decision form first: most changes break the problem, and that is cheap to see.
  if (!isSoundOfKind(s.search, s.composer.kind) || (!keyPieceIsGoal && !keyPieceWanted(s.search, requiredKeyPiece))) {
    s.search.board = before;
    return false;
  }
  ++result.sound;
  const std::int32_t candidate = scorer(s);
  if (candidate < floor) {
    s.search.board = before;
    return false;
  }
  score = candidate;
  ++result.kept;
  return true;
}

}  // namespace

bool tryChange(EngineState& s, const Change& change, const MaterialCounts& limits, const ProblemScorer& scorer,
               std::int32_t requiredKeyPiece, std::int32_t floor, std::int32_t& score, ImproveResult& result) {
  const Board before = s.search.board;
  applyChange(s.search.board, change);
  return judgeCandidate(s, before, limits, scorer, requiredKeyPiece, floor, score, result);
}

namespace {

// The climb from the problem on the board, whose value is `value`: returns the best
// problem met (the board ends on the last one kept) and its value in `bestValue`.
// Stops early once a value reaches `enough`.
Board climb(EngineState& s, const MaterialCounts& limits, const ImproveOptions& o, const ProblemScorer& scorer,
            std::int32_t requiredKeyPiece, std::int32_t value, std::int32_t enough, std::int32_t& bestValue,
            ImproveResult& result, bool keyPieceIsGoal = false) {
  std::int32_t score = value;
  Board best = s.search.board;
  bestValue = score;
  std::int32_t sinceBest = 0;
  const bool annealing = o.temperature > 0;
  // Draws that give no fit position cost little but must not loop for ever.
  const std::int64_t maxDraws = 50LL * o.budget + 1000;
  std::int32_t lastAsked = 0;
  for (std::int64_t draws = 0; draws < maxDraws && result.tried < o.budget && bestValue < enough; ++draws) {
    if (o.patience > 0 && sinceBest >= o.patience) break;
    if (o.keepGoing && result.tried > 0 && result.tried % kProgressTries == 0 && result.tried != lastAsked) {
      lastAsked = result.tried;
      if (!o.keepGoing(result, bestValue)) break;
    }
    const Board before = s.search.board;
    // Now and then two changes at once: a new Black defence often needs a new White
    // guard, and neither alone keeps the problem sound.
    const int changes = randomInt(s, 99) < o.doubleChangePercent ? 2 : 1;
    int made = 0;
    for (Change change; made < changes && randomChange(s, limits, change); ++made) applyChange(s.search.board, change);
    if (made < changes) {
      s.search.board = before;
      continue;
    }
    const std::int32_t triedBefore = result.tried;
    std::int32_t candidate = 0;
    const std::int32_t floor = annealing ? std::numeric_limits<std::int32_t>::min() : score;
    bool kept = judgeCandidate(s, before, limits, scorer, requiredKeyPiece, floor, candidate, result, keyPieceIsGoal);
    if (kept && candidate < score && !acceptWorse(s, score - candidate, o.temperature)) {
      s.search.board = before;
      --result.kept;
      kept = false;
    }
    if (kept) score = candidate;
    if (kept && score > bestValue) sinceBest = 0;
    else if (result.tried > triedBefore) ++sinceBest;
    if (kept && score >= bestValue) {
      best = s.search.board;
      bestValue = score;
    }
  }
  return best;
}


// Removes, one at a time, each man (not a king) whose going leaves the problem fit,
// sound with the same key and no farther from the goals: what serves no goal is idle,
// even when it adds a defence (the tie-break of the climb is no goal).
void economiseKeepingGoals(EngineState& s, const MaterialCounts& limits, const ProblemScorer& scorer,
                           std::int32_t requiredKeyPiece, std::int32_t& value) {
  const KeyMove key = s.search.foundKey;
  economisePosition(s.search, s.composer.kind, key, s.search.keyPiece, [&](SearchState&) {
    if (!fitForComposing(s, limits)) return false;
    const std::int32_t after = scorer(s);
    if (goalSteps(after) > goalSteps(value)) return false;
    value = after;
    return true;
  });
  settleVerdict(s, requiredKeyPiece);
}

}  // namespace

ImproveResult improveProblem(EngineState& s, const MaterialCounts& limits, const ImproveOptions& o,
                             std::int32_t requiredKeyPiece, const ProblemScorer& scorer) {
  ImproveResult result;
  const Board given = s.search.board;
  if (!settleVerdict(s, requiredKeyPiece)) return result;
  result.scoreBefore = result.scoreAfter = scorer(s);

  std::int32_t bestScore = 0;
  const Board best =
      climb(s, limits, o, scorer, requiredKeyPiece, result.scoreBefore, std::numeric_limits<std::int32_t>::max(),
            bestScore, result);

  // The economy pass: no idle man is stored. A man is idle when the score does not
  // drop without him: a Black man whose defence is a variation is not, and stripping
  // such men only for soundness left most searches with a bare Black king.
  s.search.board = best;
  bool sound = settleVerdict(s, requiredKeyPiece);
  if (sound) {
    // The economy pass keeps the key found, so its piece too.
    const KeyMove key = s.search.foundKey;
    const std::int32_t keyPiece = s.search.keyPiece;
    std::int32_t value = scorer(s);
    for (int pass = 0; pass < 2; ++pass)
      economisePosition(s.search, s.composer.kind, key, keyPiece, [&](SearchState&) {
        const std::int32_t after = scorer(s);
        if (after < value) return false;
        value = after;
        return true;
      });
    sound = s.search.keyCount == 1 && keyPieceWanted(s.search, requiredKeyPiece);
  }
  const std::int32_t after = sound ? scorer(s) : 0;
  if (sound && after > result.scoreBefore) {
    result.scoreAfter = after;
  } else {
    s.search.board = given;
    settleVerdict(s, requiredKeyPiece);
  }
  s.composer.acceptedKey = s.search.foundKey;
  return result;
}

std::int32_t goalValue(EngineState& s, const QualityGoals& goals) {
  // Among problems as far from the goals, the one with more defences is the better start
  // for the next change: each defence is a variation in the making (measured: it reaches
  // the goals about a third more often than more variations or nothing would). The
  // shortfall always comes first.
  // The play after the key alone counts every reply as a defence: a threat problem's
  // defences in the threat sense need the judgement.
  if (goalsNeedJudgement(goals) || readsThreatPlay(s.composer.kind)) {
    const Judgement j = judgeOfKind(s);
    return -kGoalStepValue * goalShortfall(goals, j) +
           std::min(static_cast<std::int32_t>(j.defences.size()), kGoalStepValue - 1);
  }
  const KeyPlay play = judgeKeyPlay(s.search);
  return -kGoalStepValue * goalShortfall(goals, play) + std::min(play.defences, kGoalStepValue - 1);
}

ImproveOptions towardGoalsOptions() {
  ImproveOptions o;
  o.budget = 10000;
  o.patience = 3000;
  return o;
}

std::int32_t goalSteps(std::int32_t value) { return value >= 0 ? 0 : (kGoalStepValue - 1 - value) / kGoalStepValue; }

ImproveOptions improveOptionsFor(const QualityGoals& goals, std::optional<std::int32_t> budget) {
  ImproveOptions o = goals.any() ? towardGoalsOptions() : ImproveOptions{};
  if (budget) o.budget = *budget;
  return o;
}

ImproveResult improveTowardGoals(EngineState& s, const MaterialCounts& limits, const ImproveOptions& o,
                                 const QualityGoals& goals, std::int32_t requiredKeyPiece) {
  ImproveResult result;
  const Board given = s.search.board;
  if (!isSoundOfKind(s.search, s.composer.kind)) return result;
  // A key of another piece than the one required is one more step to go.
  QualityGoals toward = goals;
  toward.keyPiece = requiredKeyPiece;
  const ProblemScorer value = [&toward](EngineState& state) { return goalValue(state, toward); };
  result.scoreBefore = result.scoreAfter = judgedScore(s);
  const std::int32_t valueBefore = value(s);

  // A problem that meets the goals already is only stripped.
  std::int32_t bestValue = valueBefore;
  if (valueBefore < 0)
    s.search.board = climb(s, limits, o, value, requiredKeyPiece, valueBefore, 0, bestValue, result, true);
  isSoundOfKind(s.search, s.composer.kind);
  if (bestValue >= 0 || bestValue > valueBefore) {
    // The economy pass ends with the verdict of what it kept.
    economiseKeepingGoals(s, limits, value, requiredKeyPiece, bestValue);
    result.scoreAfter = judgedScore(s);
  } else {
    s.search.board = given;
    isSoundOfKind(s.search, s.composer.kind);
  }
  s.composer.acceptedKey = s.search.foundKey;
  return result;
}

MaterialCounts startMaterial(EngineState& s, const MaterialCounts& limits, const ImproveOptions& o) {
  std::int32_t men = 0;
  for (const std::int32_t count : limits) men += count;
  return men <= o.wholeStartMen ? limits : randomStartMaterial(s, limits, o.startShare);
}

}  // namespace twomover
