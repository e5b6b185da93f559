#include "composer/store_floor.h"

#include <algorithm>

namespace twomover {

QualityGoals storeFloor(const MaterialSettings& s, bool themeAsked) {
  QualityGoals floor;
  floor.dualFree = true;
  // Asked for by name, a king key is what the user wants.
  floor.noKingKey = s.requiredKeyPiece != kKing;
  const std::int32_t blackMen =
      s.blackPawnCount + s.blackKnightCount + s.blackBishopCount + s.blackRookCount + s.blackQueenCount;
  // Two defences as well as two mates: one pawn move met by a mate and its minor dual
  // (b8=Q and b8=B) counts two mates, and is no Black force.
  if (blackMen > 0) floor.minBlackForce = floor.minBlackDefences = kFloorBlackForce;
  // With pawns alone Black has too little for more; every problem would fail it.
  if (!themeAsked && s.blackKnightCount + s.blackBishopCount + s.blackRookCount + s.blackQueenCount > 0) {
    floor.minScore = kFloorScore;
    floor.minVariations = kFloorVariations;
    floor.minPieceForce = kFloorPieceForce;
  }
  return floor;
}

QualityGoals withFloor(QualityGoals goals, const QualityGoals& floor) {
  for (const GoalRow& row : goalTable()) {
    if (row.flag) goals.*row.flag = goals.*row.flag || floor.*row.flag;
    else if (row.goal == Goal::kThemes) goals.themes |= floor.themes;
    else if (row.goal != Goal::kKeyPiece) goals.*row.count = std::max(goals.*row.count, floor.*row.count);
  }
  return goals;
}

std::int32_t flooredScore(const QualityGoals& floor, const Judgement& j) {
  if (!floor.any()) return j.score;
  return j.score - kFloorStepPenalty * goalShortfall(floor, j);
}

}  // namespace twomover
