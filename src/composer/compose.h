#pragma once
// The composition loop: random positions, judged, thinned and stored.
#include <cstdint>
#include <filesystem>
#include <string>

#include "composer/composer_host.h"
#include "composer/improve.h"
#include "composer/store_floor.h"
#include "composer/theme_search.h"
#include "quality/goals.h"
#include "composer/engine_state.h"
#include "solver/verdict_kinds.h"

namespace twomover {

struct ComposeLimits {
  std::int64_t maxProblems = 0;   // stop after so many accepted problems; 0: no limit
  std::int64_t maxPositions = 0;  // stop after so many generated positions; 0: no limit
  double maxSeconds = 0;          // stop after so many seconds; 0: no limit
  bool noPause = false;           // skip the pauses after every pauseInterval positions
  // With key piece "любая": every problem may have its key by any piece (without it
  // the first kept problem fixes the piece for the run).
  bool anyKeyPiece = false;
  // Block problems, or sound threat two-movers with a quiet threatening key: the run's
  // verdict (isSoundOfKind), its judgement and its repeats follow it. Given to the
  // ComposingRun, which the composers read it from.
  VerdictKind kind = VerdictKind::kBlock;
  // Improve every sound problem found before it is stored; the settings' counts are
  // then upper bounds (the random start places a share of them).
  bool improve = false;
  ImproveOptions improveOptions;
  // With --improve and a theme or motif among the goals: the search toward the theme
  // instead, from starts that carry it, through positions that are not sound yet.
  ThemeSearchOptions themeSearch;
  // What a sound problem must also meet to be kept (and to fix the key piece when
  // any piece may make the key); none by default, and then nothing is judged.
  QualityGoals goals;
  // What every stored problem must be besides the goals (storeFloor): set by the run
  // with the search or a theme, from its settings; none otherwise. The search climbs
  // the score less a penalty for each step short of it.
  QualityGoals floor;
};

// The texts of the two counter labels.
std::string positionsText(std::int64_t generated);
std::string pauseText(std::int64_t sincePause, std::int64_t generated);
std::string problemsText(std::int32_t problemCount, bool lastSaveFailed);

// How long the pause of line 15 lasts: ten seconds, or what is left of a run limited
// to `maxSeconds` (0: no limit) after `elapsedSeconds`, if that is less.
int pauseMilliseconds(double maxSeconds, double elapsedSeconds);

class ComposingRun;

// Composes until the host asks to stop or a limit is reached, storing into `run`:
// every accepted problem is saved to the run's collection before the next position
// is generated. Expects valid settings. With goals, a sound problem that misses one
// is shown to the host (problemMissedGoals) and not stored. Several composers may
// compose into one run side by side (composeInParallel); the counters shown and the
// problem limit are then the whole run's.
void composeProblems(EngineState& state, ComposerHost& host, const ComposeLimits& limits, ComposingRun& run);

}  // namespace twomover
