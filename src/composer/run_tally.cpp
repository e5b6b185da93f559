#include "composer/run_tally.h"

#include <cstdio>

namespace twomover {

void RunTally::problemImproved(std::int32_t scoreBefore, std::int32_t scoreAfter) {
  ++searched_;
  if (scoreAfter <= scoreBefore) return;
  ++improved_;
  gain_ += scoreAfter - scoreBefore;
}

void RunTally::problemMissedGoals(const QualityGoals& goals, GoalMisses misses) {
  ++missed_;
  countMisses(missCounts_, misses);
  goals_ = goals;
}

std::array<std::int64_t, 5> RunTally::counts(const EngineState& state) const {
  return {state.composer.positionsGenerated, problems_, missed_, state.composer.repeatsFound, searched_};
}

std::string RunTally::progressLine(const EngineState& state) const {
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const std::int64_t positions = state.composer.positionsGenerated;
  const std::int64_t repeats = state.composer.repeatsFound;
  // Every sound problem is kept, or counted as missing a goal or as a repeat.
  char line[200];
  std::snprintf(line, sizeof line, "%lld positions, %.0f/s, %lld %s kept of %lld sound",
                static_cast<long long>(positions), elapsed > 0 ? static_cast<double>(positions) / elapsed : 0.0,
                static_cast<long long>(problems_), problems_ == 1 ? "problem" : "problems",
                static_cast<long long>(problems_ + missed_ + repeats));
  std::string text = line;
  if (repeats > 0) text += ", " + std::to_string(repeats) + (repeats == 1 ? " repeat" : " repeats") + " not stored";
  if (searched_ > 0) {
    std::snprintf(line, sizeof line, ", %lld of %lld improved (score +%.1f on average)",
                  static_cast<long long>(improved_), static_cast<long long>(searched_),
                  improved_ > 0 ? static_cast<double>(gain_) / static_cast<double>(improved_) : 0.0);
    text += line;
  }
  std::snprintf(line, sizeof line, ", %.0f s", elapsed);
  text += line;
  // Nothing kept yet: which goals the sound problems missed, so that a goal out of
  // reach of this material shows itself.
  if (problems_ == 0 && missed_ > 0) text += "; missed " + missedGoalsText();
  return text;
}

std::string RunTally::missedLine() const {
  if (missed_ == 0) return "";
  return std::to_string(missed_) +
         (missed_ == 1 ? " sound problem missed a goal and was" : " sound problems missed a goal and were") +
         " not stored (" + missedGoalsText() + ")";
}

std::string RunTally::missedGoalsText() const {
  std::string text;
  for (const GoalRow& row : goalTable()) {
    if (!goalIsSet(goals_, row.goal)) continue;
    if (!text.empty()) text += ", ";
    text += goalText(goals_, row.goal) + ": " + std::to_string(missCounts_[static_cast<std::size_t>(row.goal)]);
  }
  return text;
}

}  // namespace twomover
