#include "composer/economy.h"

#include <gtest/gtest.h>

#include "composer/threat_problem_checks.h"
#include "rules/fen.h"
#include "solver/verdict_kinds.h"
#include "solver/solver.h"
#include "test_support.h"

namespace twomover {
namespace {

struct EconomyCase {
  const char* name;
  const char* given;     // sound, with pieces to spare
  const char* expected;  // after both runs
};

class EconomyTest : public ::testing::TestWithParam<EconomyCase> {};

TEST_P(EconomyTest, RemovesExactlyThePiecesTheSolutionDoesNotNeed) {
  const EconomyCase& c = GetParam();
  auto s = testing::stateWith(c.given);
  s->minDefences = 2;
  ASSERT_TRUE(isSoundProblem(*s)) << c.given;
  const KeyMove key = s->foundKey;
  const std::int32_t keyPiece = s->keyPiece;
  economisePosition(*s, VerdictKind::kBlock, key, keyPiece);
  economisePosition(*s, VerdictKind::kBlock, key, keyPiece);
  EXPECT_EQ(placementOf(s->board), c.expected);
  EXPECT_EQ(s->keyCount, 1);
  EXPECT_EQ(s->foundKey, key);
}

const EconomyCase kCases[] = {
    // Nothing to spare: the board stays as it was.
    {"already_economical", "8/8/p3R3/1k6/3B4/2K5/8/8", "8/8/p3R3/1k6/3B4/2K5/8/8"},
    // A knight far away and two pawns blocking each other play no part.
    {"idle_pieces_go", "8/8/p3R3/1k6/3B3p/2K4P/8/7N", "8/8/p3R3/1k6/3B4/2K5/8/8"},
};

INSTANTIATE_TEST_SUITE_P(Composer, EconomyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The piece that makes the key can never go: without it no move starts from its square.
TEST(Economy, KeepsTheKeyPiece) {
  auto s = testing::stateWith("8/7K/8/6N1/5k1B/3R4/8/8");
  s->minDefences = 2;
  ASSERT_TRUE(isSoundProblem(*s));
  const KeyMove key = s->foundKey;
  economisePosition(*s, VerdictKind::kBlock, key, s->keyPiece);
  EXPECT_EQ(s->board[key.fromFile][key.fromRow], s->keyPiece);
}

// In a threat run a man goes only while the problem stays a sound threat two-mover with
// the same key and enough defences in the threat sense: the idle pawns go, the bishop
// whose two moves are the defences stays (the block verdict finds no problem here at all:
// the key threatens 2.Na2#).
TEST(Economy, AThreatProblemKeepsItsKeyAndLosesItsIdleMen) {
  auto s = testing::stateWith("5R2/4K2p/7P/1Q6/3pp3/2kr4/2b4P/2N5");
  s->minDefences = 2;
  ASSERT_FALSE(isSoundProblem(*s));
  ASSERT_TRUE(isSoundOfKind(*s, VerdictKind::kThreat));
  const KeyMove key = s->foundKey;
  economisePosition(*s, VerdictKind::kThreat, key, s->keyPiece);
  economisePosition(*s, VerdictKind::kThreat, key, s->keyPiece);
  EXPECT_EQ(placementOf(s->board), "5R2/4K3/8/1Q6/3pp3/2kr4/2b5/2N5");
  EXPECT_EQ(s->keyCount, 1);
  EXPECT_EQ(s->foundKey, key);
  EXPECT_EQ(testing::threatProblemFault(placementOf(s->board), 2, "Rf2"), "");
}

}  // namespace
}  // namespace twomover
