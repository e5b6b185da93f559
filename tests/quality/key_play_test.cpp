// The quick summary of the play after the key against the whole judgement, field by
// field, on every problem of the sound fixture (keys of every piece, promotions,
// duals, flights given and taken), and on a position that is not sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "quality/judgement.h"
#include "quality/key_play.h"
#include "rules/fen.h"
#include "solver/solver.h"
#include "test_support.h"

namespace twomover {
namespace {

TEST(KeyPlay, AgreesWithTheJudgementOnEverySoundProblemOfTheFixture) {
  std::ifstream in(std::string(TWOMOVER_TEST_DATA) + "/sound_problems.txt");
  auto s = testing::newState();
  std::string line;
  int judged = 0, promotionKeys = 0, withDuals = 0, flightGiving = 0, threeVariations = 0, blackForce = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string fen, defences;
    std::getline(fields, fen, '\t');
    std::getline(fields, defences, '\t');
    const Board board = parseFen(fen);
    s->board = board;
    s->minDefences = std::atoi(defences.c_str());
    const Judgement j = judgePosition(*s);
    ASSERT_TRUE(isSoundProblem(*s)) << fen;
    const KeyPlay play = judgeKeyPlay(*s);
    ASSERT_EQ(s->board, board) << fen;
    ASSERT_TRUE(play.sound) << fen;
    EXPECT_TRUE(play.key.fromFile == j.key.move.fromFile && play.key.fromRow == j.key.move.fromRow &&
                play.key.toFile == j.key.move.toFile && play.key.toRow == j.key.move.toRow &&
                play.key.placed == j.key.move.placed)
        << fen << " key " << moveCoordinates(j.key.move);
    EXPECT_EQ(play.defences, static_cast<int>(j.defences.size())) << fen;
    EXPECT_EQ(play.variations, j.variations) << fen;
    EXPECT_EQ(play.blackForceMates, j.blackForceMates) << fen;
    EXPECT_EQ(play.duals, j.duals) << fen;
    EXPECT_EQ(play.flightsBefore, j.flightsBefore) << fen;
    EXPECT_EQ(play.flightsAfter, j.flightsAfter) << fen;
    EXPECT_EQ(play.flightGivingKey(), j.flightGivingKey) << fen;
    EXPECT_EQ(play.promotionKey, j.promotionKey) << fen;
    EXPECT_EQ(play.kingKey, j.kingKey) << fen;
    EXPECT_EQ(play.men, j.men()) << fen;
    ++judged;
    promotionKeys += play.promotionKey;
    withDuals += play.duals > 0;
    flightGiving += play.flightGivingKey();
    threeVariations += play.variations >= 3;
    blackForce += play.blackForceMates >= 2;
  }
  // The fixture must hold the cases that tell the fields apart.
  EXPECT_GE(judged, 2000);
  EXPECT_GT(promotionKeys, 0);
  EXPECT_GT(withDuals, 0);
  EXPECT_GT(flightGiving, 0);
  EXPECT_GT(threeVariations, 0);
  EXPECT_GT(blackForce, 0);
  std::printf("compared %d problems: %d promotion keys, %d with duals, %d flight-giving, %d with 3+ variations\n",
              judged, promotionKeys, withDuals, flightGiving, threeVariations);
}

TEST(KeyPlay, PositionThatIsNotSoundHasNoPlay) {
  auto s = testing::newState();
  // Two rooks: more than one first move mates in two.
  s->board = parseFen("k7/8/1K6/8/8/8/R7/7R w - - 0 1");
  isSoundProblem(*s);
  const KeyPlay play = judgeKeyPlay(*s);
  EXPECT_FALSE(play.sound);
  EXPECT_EQ(play.variations, 0);
  EXPECT_EQ(play.men, 4);
}

}  // namespace
}  // namespace twomover
