#pragma once
// The search toward a theme: from any position (sound or not) it changes one or two men
// at a time, annealing on a cost read from the play of the key it wants: first how far
// the play is from the goals' themes and motifs, then what keeps the position from being
// a sound problem of the run's kind (Black replies left unmated, other first moves that
// solve, first moves that mate at once, a key that does not threaten or threatens where
// it must not), then the floor every problem must meet (no dual in the thematic lines,
// no king key, the run's other goals; no dead wood in what it stores). It stops at the first position that the solver
// finds sound with the key wanted and that the whole judgement finds meets every goal.
// Deterministic for a given random stream.
#include <cstdint>
#include <functional>

#include "composer/engine_state.h"
#include "composer/random_position.h"
#include "quality/goals.h"

namespace twomover {

struct ThemeSearchOptions {
  std::int32_t budget = 3000;      // changes tried at most (each one a reading of the play)
  double startTemperature = 40;    // a theme step costs 10000, a soundness step 20
  double endTemperature = 1.5;
  // Of a block problem, where the temperature starts again once the play shows the
  // theme (0: it goes on cooling as before). A block problem has every Black reply to
  // mate; toward a block Grimshaw the climb over a step or two found what going only
  // down missed, while toward threat themes (Le Grand) it spent more time for fewer.
  double showingTemperature = 30;
  std::int32_t doubleChangePercent = 50;
  // Asked every 200 changes tried; false ends the search with nothing found.
  std::function<bool()> keepGoing;
};

struct ThemeSearchResult {
  bool found = false;
  std::int32_t tried = 0;
  std::int32_t bestCost = 0;
};

// Whether the goals ask for a theme or motif: then a run searches toward them this way.
bool searchesTowardThemes(const QualityGoals& goals);

// The cost of the position on the board toward the goals, for the key `key` (chosen
// again, as quality's nearestKey does, when it is not legal there; it is updated).
// 0: sound of the run's kind with that key and meeting every goal as far as the play
// after the key tells.
std::int32_t themeCost(EngineState& state, const QualityGoals& goals, Move& key, bool& keyKnown);

// A start that carries the theme: the kings and the men the goals' themes need
// (menForGoals) within `limits`, then a share of the rest. May leave a king in check
// (inCheck set), as placeRandomPosition does.
void placeThemeStart(EngineState& state, const MaterialCounts& limits, const QualityGoals& goals);

// Searches from the board; when found, the board holds the problem, thinned of the men
// it does not need (it stays sound with the same key and meets the goals) and without
// dead wood, and the solver's verdict is in the state with acceptedKey its key.
ThemeSearchResult searchTowardTheme(EngineState& state, const MaterialCounts& limits, const QualityGoals& goals,
                                    std::int32_t requiredKeyPiece, const ThemeSearchOptions& options);

struct ImproveResult;

// improve FEN toward a theme: searches from the sound problem on the board again and
// again (each search of ThemeSearchOptions' budget at most) until `budget` changes are
// tried or one finds the theme; the problem given comes back when none does. `keepGoing`
// is asked with the changes tried so far; false stops. scoreBefore and scoreAfter are
// judged scores; `tried` counts the changes. The verdict is left in the state.
ImproveResult improveTowardTheme(EngineState& state, const MaterialCounts& limits, const QualityGoals& goals,
                                 std::int32_t requiredKeyPiece, std::int32_t budget,
                                 const std::function<bool(std::int32_t tried)>& keepGoing);

}  // namespace twomover
