#pragma once
// The state one composer works on, in the parts each layer owns: the position and
// the search (rules), the settings (files), and the composer's own counters and
// random stream. An operation takes the smallest part it needs.
#include <cstdint>
#include <random>

#include "files/settings.h"
#include "rules/search_state.h"
#include "solver/verdict_kinds.h"

namespace twomover {

// What one composer counts and draws from, besides the position it searches.
struct ComposerState {
  // The kind of problem this composer's verdict asks for.
  VerdictKind kind = VerdictKind::kBlock;
  KeyMove acceptedKey;
  std::int32_t positionsSincePause = 0;
  std::int64_t positionsGenerated = 0;
  std::int32_t positionsSinceRefresh = 0;
  std::int64_t repeatsFound = 0;  // problems not stored because the collection holds them
  std::mt19937_64 randomEngine{0};
};

struct EngineState {
  SearchState search;
  MaterialSettings settings;
  ComposerState composer;
};

}  // namespace twomover
