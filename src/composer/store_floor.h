#pragma once
// The floor of a run with the search (and of any run asking for a theme): what every
// problem it stores must be whatever else is asked, because the search, left to climb
// the score alone, learns to please it with problems a problemist throws away. It is
// held as quality goals, so the climb toward goals and the test before storing read it
// as they read the user's; a run without the search or a theme has none.
#include <cstdint>

#include "files/settings.h"
#include "quality/goals.h"
#include "quality/judgement.h"

namespace twomover {

// Different mates after defences by Black men other than the king, and such defences,
// that the floor asks for when the settings give Black more than the king.
inline constexpr std::int32_t kFloorBlackForce = 2;
// Of a run that names no theme with Black pieces in the settings: the variations after
// the key, and the different mates after defences by Black pieces. Judges put two
// mates, or Black play by pawns and the king alone, at "thin".
inline constexpr std::int32_t kFloorVariations = 3;
inline constexpr std::int32_t kFloorPieceForce = 1;
// And the score: below it, what passes the rest is still the thin scheme a judge puts
// at tier 2 (two mates besides the king's, a man kept for a try).
inline constexpr std::int32_t kFloorScore = 75;
// What one step short of the floor costs the score the search climbs: more than any
// merit a step can buy, so the climb never trades the floor for points.
inline constexpr std::int32_t kFloorStepPenalty = 20;

// The floor for `settings`: no dual after the key (minor duals aside), no king key
// unless line 14 names the king, and Black force when Black has men besides the king.
// Without a theme asked for (`themeAsked` false), when the settings give Black a knight,
// bishop, rook or queen, also three variations, a mate after a Black piece's defence and
// a score of kFloorScore: the theme is the content of a theme run, and some themes (a
// changed king mate, a threat's play by pawns) need none of them.
QualityGoals storeFloor(const MaterialSettings& settings, bool themeAsked);

// Both sets of goals at once: every flag of either, the larger of each count.
QualityGoals withFloor(QualityGoals goals, const QualityGoals& floor);

// The score less kFloorStepPenalty for each step the judgement is short of the floor.
std::int32_t flooredScore(const QualityGoals& floor, const Judgement& judgement);

}  // namespace twomover
