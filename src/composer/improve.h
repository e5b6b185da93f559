#pragma once
// The improvement search: from a sound problem, small changes to the position (add a
// man, remove one, move one, change one's kind) are tried one at a time and kept
// while the problem stays sound with a key of the required piece and its score does
// not drop. Every candidate obeys what a random position must; the solver's decision
// form judges each one, the full judgement only the sound ones.
#include <cstdint>
#include <functional>
#include <optional>

#include "composer/engine_state.h"
#include "composer/position_changes.h"
#include "composer/random_position.h"
#include "quality/goals.h"

namespace twomover {

struct ImproveResult;

struct ImproveOptions {
  std::int32_t budget = 2000;    // changes tried at most (each one a soundness check)
  std::int32_t patience = 1000;  // stop after so many changes without a new best score; 0: never
  // Above 0, a change that lowers the score by d is still kept with probability
  // exp(-d / temperature) (the best problem seen is the one returned).
  double temperature = 0;
  // The share, in percent, of tries that make two changes at once.
  std::int32_t doubleChangePercent = 50;
  // The share of each configured count the random start of a composing run places
  // (each man is drawn with this probability); the search adds men up to the counts.
  double startShare = 0.25;
  // Material of at most so many men besides the kings is placed whole, as without the
  // search: light material is sound often enough as it is, and a share of it seldom.
  std::int32_t wholeStartMen = 6;
  // Asked every kProgressTries changes tried with the counts so far and the best value
  // (the score, or goalValue toward goals); false stops the search, which then ends
  // with the best problem found. None: the search runs its budget.
  std::function<bool(const ImproveResult& soFar, std::int32_t bestValue)> keepGoing;
};
inline constexpr std::int32_t kProgressTries = 200;

// The score of the sound problem on state.search.board (its verdict is in the state); the
// board must come back unchanged.
using ProblemScorer = std::function<std::int32_t(EngineState&)>;
// The judgement of the sound problem on state.search.board as the composer's kind
// (state.composer.kind) reads it: a threat problem with its threats and its defences
// in the threat sense.
Judgement judgeOfKind(EngineState& state);
// The score of that judgement.
std::int32_t judgedScore(EngineState& state);
// The score of that judgement less the penalty for each step short of `floor`
// (flooredScore); judgedScore when the floor is empty.
ProblemScorer flooredScorer(const QualityGoals& floor);

struct ImproveResult {
  std::int32_t scoreBefore = 0;
  std::int32_t scoreAfter = 0;
  std::int32_t tried = 0;     // changes that gave a fit position and were judged for soundness
  std::int32_t sound = 0;     // ... of which sound with a key of the required piece
  std::int32_t kept = 0;      // ... of which kept
  bool improved() const { return scoreAfter > scoreBefore; }
};

// The step of the search: makes the change when the position it gives is fit, sound
// with a key of `requiredKeyPiece` (0: any), and scores at least `floor`; `score` is set
// to its score then. Otherwise the board is left as it was. `result` counts the try.
bool tryChange(EngineState& state, const Change& change, const MaterialCounts& limits, const ProblemScorer& scorer,
               std::int32_t requiredKeyPiece, std::int32_t floor, std::int32_t& score, ImproveResult& result);

// Improves the sound problem on state.search.board (key of `requiredKeyPiece`; 0: of
// any piece): the search, then the economy pass on the best problem found. The
// board ends with the better of that and the problem given, its verdict in the state
// and acceptedKey = foundKey. Deterministic for a given random stream.
ImproveResult improveProblem(EngineState& state, const MaterialCounts& limits, const ImproveOptions& options,
                             std::int32_t requiredKeyPiece, const ProblemScorer& scorer = judgedScore);

// The search toward the goals of a composing run, from any sound problem: the value
// climbed is the goal shortfall first (goalShortfall, with the key piece `requiredKeyPiece`
// as one more goal, 0 for any; kGoalStepValue a step), then the defences. On
// the way, sound problems with a key of any piece are stepping stones; the climb stops
// at the first problem that meets every goal with the required piece. The men that
// serve no goal are then stripped (as they are from a problem that met the goals to
// begin with). When nothing better is found, the problem given comes back. scoreBefore
// and scoreAfter are judged scores, as with improveProblem.
inline constexpr std::int32_t kGoalStepValue = 100;
// Toward goals the search goes farther than toward a higher score: a sound start is
// costly to find, and a new variation takes many changes (budget 10,000, patience 3,000).
ImproveOptions towardGoalsOptions();
// The search's options for a composing run: toward goals it goes farther
// (towardGoalsOptions), else the defaults; a budget given holds either way.
ImproveOptions improveOptionsFor(const QualityGoals& goals, std::optional<std::int32_t> budget);
std::int32_t goalValue(EngineState& state, const QualityGoals& goals);
// The goal steps a value of goalValue stands for (its tie-break part aside).
std::int32_t goalSteps(std::int32_t value);
ImproveResult improveTowardGoals(EngineState& state, const MaterialCounts& limits, const ImproveOptions& options,
                                 const QualityGoals& goals, std::int32_t requiredKeyPiece);

// The material a composing run with the search starts from: all of `limits` when it
// is at most options.wholeStartMen men, else randomStartMaterial with startShare.
MaterialCounts startMaterial(EngineState& state, const MaterialCounts& limits, const ImproveOptions& options);

}  // namespace twomover
