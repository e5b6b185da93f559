#include "composer/store_floor.h"

#include <gtest/gtest.h>

#include <string>

namespace twomover {
namespace {

// The default settings with line 14, the Black pawns and the Black knights changed.
MaterialSettings withKeyPiece(const char* name, std::int32_t blackPawns, std::int32_t blackKnights = 0) {
  std::string text;
  for (int line = 1; line <= 16; ++line) {
    const std::int32_t values[] = {0, 1, 1, 1, 1, 0, blackPawns, blackKnights, 0, 0, 0, 60, 1, 6, 0, 10000000, 2};
    text += line == 14 ? std::string(name) : std::to_string(values[line]);
    text += "\n";
  }
  return parseMaterialSettings(text);
}

// The floor follows the settings: a king key only when line 14 names the king, Black
// force only when Black has a man besides the king; three variations, a mate after a
// piece's defence and a least score only when Black has a piece and no theme is asked
// for (the theme is the content then); never a dual.
TEST(StoreFloor, FollowsTheSettings) {
  struct Case {
    const char* keyPiece;
    std::int32_t blackPawns, blackKnights;
    bool themeAsked;
    bool noKingKey;
    std::int32_t blackForce, variations, pieceForce, score;
  };
  const Case cases[] = {
      {"любая", 1, 0, false, true, kFloorBlackForce, 0, 0, 0},
      {"любая", 1, 1, false, true, kFloorBlackForce, kFloorVariations, kFloorPieceForce, kFloorScore},
      {"любая", 1, 1, true, true, kFloorBlackForce, 0, 0, 0},
      {"король", 1, 0, false, false, kFloorBlackForce, 0, 0, 0},
      {"ладья", 0, 0, false, true, 0, 0, 0, 0},
      {"ладья", 0, 2, false, true, kFloorBlackForce, kFloorVariations, kFloorPieceForce, kFloorScore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyPiece) + " " + std::to_string(c.blackPawns) + " " + std::to_string(c.blackKnights) +
                 (c.themeAsked ? " theme" : ""));
    const QualityGoals floor = storeFloor(withKeyPiece(c.keyPiece, c.blackPawns, c.blackKnights), c.themeAsked);
    EXPECT_TRUE(floor.dualFree);
    EXPECT_EQ(floor.noKingKey, c.noKingKey);
    EXPECT_EQ(floor.minBlackForce, c.blackForce);
    EXPECT_EQ(floor.minBlackDefences, c.blackForce);
    EXPECT_EQ(floor.minVariations, c.variations);
    EXPECT_EQ(floor.minPieceForce, c.pieceForce);
    EXPECT_EQ(floor.minScore, c.score);
  }
}

TEST(StoreFloor, JoinsTheGoalsOfTheUser) {
  QualityGoals user;
  user.minBlackForce = 3;
  user.minVariations = 4;
  user.themes = 1;
  QualityGoals floor;
  floor.dualFree = true;
  floor.minBlackForce = 2;
  const QualityGoals both = withFloor(user, floor);
  EXPECT_TRUE(both.dualFree);
  EXPECT_EQ(both.minBlackForce, 3);
  EXPECT_EQ(both.minVariations, 4);
  EXPECT_EQ(both.themes, 1);
  EXPECT_FALSE(both.noKingKey);
}

// Each step short of the floor costs more than any merit buys.
TEST(StoreFloor, EachStepShortCostsThePenalty) {
  Judgement j;
  j.keyCount = 1;
  j.sound = true;
  j.score = 80;
  j.kingKey = true;
  j.duals = 2;
  QualityGoals floor;
  EXPECT_EQ(flooredScore(floor, j), 80);
  floor.dualFree = true;
  floor.noKingKey = true;
  EXPECT_EQ(flooredScore(floor, j), 80 - 3 * kFloorStepPenalty);
}

}  // namespace
}  // namespace twomover
