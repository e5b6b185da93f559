// Dead wood on hand-checked positions: the men that can be taken off, alone and two
// together, with the key, the play after it, the set play and the counted tries kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quality/dead_wood.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

struct DeadWoodCase {
  const char* why;
  const char* fen;
  bool threat;  // judged as any mate in two
  std::vector<std::string> singles;
  std::vector<std::string> pairs;  // "bPb7+wPb6"
  std::vector<std::string> idle;   // White men idle after the key, not dead wood
};

const DeadWoodCase kCases[] = {
    // Kc1 Ra2 Qh2 Bg3 Nh1 Pb6 / Ke3 Pb7, 1.Ra4. The Black pawn is blocked by the White
    // one and has no move in any phase: off, it changes nothing (b6-b7 is no mate).
    // The White pawn alone would free b7 to move, a new Black move in the set play; the
    // two together go.
    // The bishop and the knight serve only the set play and the tries.
    {"a frozen pawn, and the pawn that freezes it", "8/1p6/1P6/8/8/4k1B1/R6Q/2K4N w - - 0 1", false, {"bPb7"},
     {"bPb7+wPb6"}, {"wBg3", "wNh1"}},
    // Kc3 Rc2 Bc5 Qh6 Pg4 / Kf7 Pc6, 1.Qg5. c6 stands before the bishop with nothing to
    // take; the rook serves no mate after the key (idle after it), only the phases
    // before it, so it is no dead wood.
    {"a frozen pawn before a bishop", "8/5k2/2p4Q/2B5/6P1/2K5/2R5/8 w - - 0 1", false, {"bPc6"}, {}, {"wRc2"}},
    // Kf5 Qa3 Re3 Ba5 Ng2 Pa4 / Kc4 Nb3 Pd4 Pg3, 1.Re5. The pawn on g3 could move only
    // after the try 1.Nf4? (refuted by Nxa5), into its threat 2.Qb4#: no defence, so no
    // play of the try, and the pawn is dead wood.
    {"a frozen pawn that only steps into a try's threat", "8/8/8/B4K2/P1kp4/Qn2R1p1/6N1/8 w - - 0 1", false,
     {"bPg3"}, {}, {}},
    // Ke4 Qg7 Nd5 Bh2 / Kf2 Pd4, 1.Kd3. The knight guards nothing any mate needs; the
    // pawn's one move, 1...d3, has no set mate and the key blocks it (a judge: "Nd5 and
    // d4 superfluous").
    {"an idle knight", "8/6Q1/8/3N4/3pK3/8/5k1B/8 w - - 0 1", false, {"wNd5", "bPd4"}, {"wNd5+bPd4"}, {}},
    // Kb7 Qc3 Rg7 Nd7 Ph2 / Kd5 Na6, 1.Re7 threatening 2.Qd3#. The pawn on h2 is idle.
    {"an idle pawn in threat play", "8/1K1N2R1/n7/3k4/8/2Q5/7P/8 w - - 0 1", true, {"wPh2"}, {}, {}},
    // The same without it: every man plays.
    {"every man plays", "8/1K1N2R1/n7/3k4/8/2Q5/8/8 w - - 0 1", true, {}, {}, {}},
    // Brock, Checkmate 1902: a Grimshaw on b2 and corrections; nothing to take off.
    {"a published problem", "R7/8/1p1K4/1k2P3/2N1R3/8/6Q1/1rb5 w - - 0 1", false, {}, {}, {}},
};

std::vector<std::string> names(const std::vector<DeadMan>& men) {
  std::vector<std::string> out;
  for (const DeadMan& man : men) out.push_back(deadManName(man));
  return out;
}

std::vector<std::string> names(const std::vector<std::array<DeadMan, 2>>& pairs) {
  std::vector<std::string> out;
  for (const auto& pair : pairs) out.push_back(deadManName(pair[0]) + "+" + deadManName(pair[1]));
  return out;
}

TEST(DeadWood, TheMenThatCanBeTakenOff) {
  auto s = testing::newState();
  for (const DeadWoodCase& c : kCases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.fen);
    const Board board = parseFen(c.fen);
    s->board = board;
    s->minDefences = 0;
    JudgeOptions options;
    options.kind = c.threat ? VerdictKind::kAnyKey : VerdictKind::kBlock;
    const Judgement j = judgePosition(*s, options);
    ASSERT_TRUE(j.sound) << j.verdict;
    EXPECT_EQ(s->board, board);
    ASSERT_TRUE(j.deadWoodJudged);
    EXPECT_EQ(names(j.deadWood.singles), c.singles);
    EXPECT_EQ(names(j.deadWood.pairs), c.pairs);
    EXPECT_EQ(names(j.deadWood.idleAfterKey), c.idle);
    // Asked alone, for the composer, the answer is the same and the board is handed back.
    EXPECT_EQ(findDeadWood(*s, options), j.deadWood);
    EXPECT_EQ(s->board, board);
  }
}

TEST(DeadWood, LookedForOnlyWhenAsked) {
  auto s = testing::newState();
  s->board = parseFen("8/1p6/1P6/8/8/4k1B1/R6Q/2K4N w - - 0 1");
  JudgeOptions options;
  options.deadWood = false;
  const Judgement j = judgePosition(*s, options);
  ASSERT_TRUE(j.sound);
  EXPECT_FALSE(j.deadWoodJudged);
  EXPECT_TRUE(j.deadWood.empty());
}

TEST(DeadWood, TheSolverResultsComeBackAsTheyWere) {
  auto s = testing::newState();
  s->board = parseFen("8/1p6/1P6/8/8/4k1B1/R6Q/2K4N w - - 0 1");
  const Judgement j = judgePosition(*s);
  const std::int32_t keyCount = s->keyCount;
  const KeyMove key = s->foundKey;
  (void)findDeadWood(*s, j, JudgeOptions{});
  EXPECT_EQ(s->keyCount, keyCount);
  EXPECT_EQ(s->foundKey, key);
}

}  // namespace
}  // namespace twomover
