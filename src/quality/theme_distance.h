#pragma once
// How far a position's play is from showing a theme or a motif, in steps read from the
// play itself: 0 exactly when the judgement names it, more the more is missing. For a
// Grimshaw: whether two Black line pieces of the two kinds can go to one square, whether
// each of those moves is answered, and by a mate that shuts the other piece. A search
// toward a theme climbs it through positions that are not sound yet, on the play read
// for the key it wants (JudgeOptions::wantedKey).
#include <cstdint>
#include <vector>

#include "quality/goals.h"
#include "quality/judgement.h"
#include "rules/search_state.h"

namespace twomover {

struct ThemeDistance {
  std::int32_t steps = 0;
  // The Black moves of the nearest pattern found (the thematic lines): a dual there
  // spoils the theme.
  std::vector<Move> thematic;
};

// Of a judgement whose play was read (sound, or for a wanted key); `diagram` is the
// judged position.
ThemeDistance themeDistance(const Judgement& judgement, const Board& diagram, Theme theme);
// A motif shows when one defence after the key and one of its mates have it.
ThemeDistance motifDistance(const Judgement& judgement, const Board& diagram, Motif motif);
// Every theme and motif of the goals, summed, their thematic lines together.
ThemeDistance goalThemesDistance(const Judgement& judgement, const Board& diagram, const QualityGoals& goals);

// White's legal first move after which the fewest Black replies have no mating answer
// (the first such in list order, `preferred` first when it is legal and no worse): the
// key a search toward a theme wants next. False when White has no legal move. The board
// comes back unchanged.
// `threatKey`: the key must threaten (a threat problem's), else it must not (a block's).
bool nearestKey(SearchState& state, const Move* preferred, Move& key, bool threatKey);

// The men a start toward the goals' themes and motifs places first, besides the kings.
ThemeMen menForGoals(const QualityGoals& goals);

}  // namespace twomover
