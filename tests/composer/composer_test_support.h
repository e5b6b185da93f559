#pragma once
// Composing into a run of one composer, as the start of a run sets it up.
#include <filesystem>
#include <memory>

#include "composer/compose.h"
#include "composer/composing_run.h"

namespace twomover::testing {

// The run keeps the collection (empty unless given) and the key-piece rule of the
// settings; it is returned for the checks.
inline std::unique_ptr<ComposingRun> composeInto(EngineState& state, ComposerHost& host,
                                                 const std::filesystem::path& dir, const ComposeLimits& limits,
                                                 ProblemCollection collection = {}) {
  auto run = std::make_unique<ComposingRun>(std::move(collection), dir, state.settings.requiredKeyPiece, "Computer",
                                            limits.anyKeyPiece, limits.kind);
  composeProblems(state, host, limits, *run);
  return run;
}

}  // namespace twomover::testing
