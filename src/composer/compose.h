#pragma once
// The composition loop: random positions, judged, thinned and stored.
#include <cstdint>
#include <filesystem>
#include <string>

#include "composer/composer_host.h"
#include "composer/improve.h"
#include "composer/goals.h"
#include "rules/engine_state.h"

namespace twomover {

struct ComposeLimits {
  std::int64_t maxProblems = 0;   // stop after so many accepted problems; 0: no limit
  std::int64_t maxPositions = 0;  // stop after so many generated positions; 0: no limit
  double maxSeconds = 0;          // stop after so many seconds; 0: no limit
  bool noPause = false;           // skip the pauses after every pauseInterval positions
  // Improve every sound problem found before it is stored; the settings' counts are
  // then upper bounds (the random start places a share of them).
  bool improve = false;
  ImproveOptions improveOptions;
  // What a sound problem must also meet to be kept (and to fix the key piece when
  // any piece may make the key); none by default, and then nothing is judged.
  QualityGoals goals;
};

// The texts of the two counter labels.
std::string positionsText(std::int64_t generated);
std::string pauseText(std::int64_t sincePause, std::int64_t generated);
std::string problemsText(std::int32_t problemCount, bool lastSaveFailed);

class SharedRun;

// Composes until the host asks to stop or a limit is reached. Expects valid
// settings and the collection loaded; every accepted problem is saved to
// `sadachi.pos` in `dir` before the next position is generated. With goals, a sound
// problem that misses one is shown to the host (problemMissedGoals) and not stored.
// With `shared`, this is one of several composers: the collection, the key piece,
// the counters shown and the problem limit are those of the shared run
// (state.collection is not used, and `dir` is the shared run's).
void composeProblems(EngineState& state, ComposerHost& host, const std::filesystem::path& dir,
                     const ComposeLimits& limits, SharedRun* shared = nullptr);

}  // namespace twomover
