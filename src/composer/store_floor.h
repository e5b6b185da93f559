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
// What one step short of the floor costs the score the search climbs: more than any
// merit a step can buy, so the climb never trades the floor for points.
inline constexpr std::int32_t kFloorStepPenalty = 20;

// The floor for `settings`: no dual after the key (minor duals aside), no king key
// unless line 14 names the king, and Black force when Black has men besides the king.
QualityGoals storeFloor(const MaterialSettings& settings);

// Both sets of goals at once: every flag of either, the larger of each count.
QualityGoals withFloor(QualityGoals goals, const QualityGoals& floor);

// The score less kFloorStepPenalty for each step the judgement is short of the floor.
std::int32_t flooredScore(const QualityGoals& floor, const Judgement& judgement);

}  // namespace twomover
