#pragma once
// What a run's host counts as the run goes (problems stored, improved, missing goals)
// and the lines that sum it up, the same on a terminal and after a window run:
// "1200 positions, 3400/s, 2 problems kept of 3 sound, 4 s" and which goals the sound
// problems missed.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "composer/engine_state.h"
#include "quality/goals.h"

namespace twomover {

class RunTally {
 public:
  RunTally() : start_(std::chrono::steady_clock::now()) {}

  void problemStored() { ++problems_; }
  void problemImproved(std::int32_t scoreBefore, std::int32_t scoreAfter);
  void problemMissedGoals(const QualityGoals& goals, GoalMisses misses);

  // The counts the progress line shows, to tell whether it would say anything new.
  std::array<std::int64_t, 5> counts(const EngineState& state) const;
  // The progress line with the time since the run began.
  std::string progressLine(const EngineState& state) const;
  // "3 sound problems missed a goal and were not stored (--dual-free: 3)"; "" when none did.
  std::string missedLine() const;

 private:
  // "--dual-free: 3, --min-variations 2: 5": how many sound problems missed each goal set.
  std::string missedGoalsText() const;

  std::chrono::steady_clock::time_point start_;
  std::int64_t problems_ = 0;
  std::int64_t searched_ = 0;  // sound problems that went through the improvement search
  std::int64_t improved_ = 0;  // ... and came out with a higher score
  std::int64_t gain_ = 0;      // the score they gained, all together
  std::int64_t missed_ = 0;
  GoalMissCounts missCounts_{};
  QualityGoals goals_;
};

}  // namespace twomover
