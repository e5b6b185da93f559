#include "solver/solver.h"

#include <gtest/gtest.h>

#include "rules/fen.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "solver/explain.h"
#include "solver/reference_solver.h"
#include "test_support.h"

namespace twomover {
namespace {

struct VerdictCase {
  const char* name;
  const char* fen;
  int minDefences;
  int keyCount;
  KeyMove key;   // checked when keyCount is 1, or when `recorded` says so
  int keyPiece;
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

// Both the fast solve and the literal reference give the verdict, the key and the
// board back square for square; the decision form says yes exactly for 1.
TEST_P(VerdictTest, GivesTheVerdictAndTheKey) {
  const VerdictCase& c = GetParam();
  for (int solver = 0; solver < 3; ++solver) {
    auto s = testing::newState();
    s->board = parseFen(c.fen);
    const Board before = s->board;
    s->minDefences = c.minDefences;
    if (solver == 0) solveMateInTwo(*s);
    if (solver == 1) reference::solveMateInTwo(*s);
    if (solver == 2) {
      EXPECT_EQ(isSoundProblem(*s), c.keyCount == 1);
    } else {
      EXPECT_EQ(s->keyCount, c.keyCount) << "solver " << solver;
    }
    EXPECT_EQ(s->board, before);
    if (c.keyCount == 1) {
      EXPECT_EQ(s->foundKey, c.key) << "solver " << solver;
      EXPECT_EQ(s->keyPiece, c.keyPiece) << "solver " << solver;
    }
    // The current list holds White's legal first moves.
    if (solver != 2) {
      EXPECT_EQ(testing::listText(s->currentList), testing::listText(s->keyList));
    }
  }
  // The readable analysis applies the same rules to what it finds.
  auto a = testing::newState();
  a->board = parseFen(c.fen);
  a->minDefences = c.minDefences;
  EXPECT_EQ(analysePosition(*a).keyCount(), c.keyCount);
  EXPECT_EQ(stateVerdict(*a).text, analysePosition(*a).verdict());
}

const VerdictCase kCases[] = {
    {"mate_in_one", "6k1/5ppp/8/8/8/8/8/R5K1", 0, -100, {}, 0},
    {"stalemate_first_move", "k7/8/1Q6/8/8/8/8/7K", 0, -100, {}, 0},
    {"sound_king_walk", "8/8/p3R3/1k6/3B4/2K5/8/8", 2, 1, {3, 6, 2, 6}, kKing},
    // The only defence is a king move: enough for 0 or 1 defences, -100 + 1 for 2.
    {"one_king_defence_min0", "2B1k3/8/8/8/8/7N/K5Q1/8", 0, 1, {7, 7, 7, 2}, kQueen},
    {"one_king_defence_min1", "2B1k3/8/8/8/8/7N/K5Q1/8", 1, 1, {7, 7, 7, 2}, kQueen},
    {"one_king_defence_min2", "2B1k3/8/8/8/8/7N/K5Q1/8", 2, -99, {}, 0},
    {"two_sound_keys_first_recorded", "8/5K2/B7/6k1/8/6N1/Q7/8", 0, 2, {}, 0},
    {"promotion_key_is_a_pawn_key", "1Q2B3/4pPK1/k7/8/8/8/6P1/8", 0, 1, {6, 2, 6, 1}, kPawn},
    {"threat_with_king_defence", "2K5/1B5Q/8/8/8/3N4/8/1k6", 0, -99, {}, 0},
    {"threat_without_king_defence", "8/2R4P/6k1/5N2/4p1K1/8/8/8", 0, -100, {}, 0},
    {"checking_key", "8/p5kP/8/4N1K1/8/8/2R5/8", 0, -100, {}, 0},
    {"capturing_key", "4R3/2p5/8/8/3P3k/8/3Q2p1/6K1", 0, -99, {}, 0},
    // 1.e4 dxe3 e.p. is one of the defences examined.
    {"en_passant_defence", "6K1/4p3/8/6R1/3p4/8/4PQ2/k7", 0, -99, {}, 0},
    // 1.e4 would let the d4 pawn take en passant; 1.Bxd4 stalemates first.
    {"stalemate_beside_an_en_passant_chance", "8/8/6N1/3K1k2/3p4/8/1B2P1R1/8", 2, -100, {}, 0},
    // 1.Rf4 counts; 1.Bg2 also solves (every promotion is met by 2.Rxh1#) without a
    // king-move defence, so the problem is cooked.
    {"second_solution_without_king_move_cooks", "8/8/8/8/7R/p5K1/P6p/6kB", 0, -100, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Solver, VerdictTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Solver, TwoKeysRecordTheFirstInListOrder) {
  auto s = testing::newState();
  s->board = parseFen("8/5K2/B7/6k1/8/6N1/Q7/8");
  solveMateInTwo(*s);
  ASSERT_EQ(s->keyCount, 2);
  EXPECT_EQ(s->foundKey, (KeyMove{1, 7, 3, 5}));  // 1.Qc4 comes before 1.Qa4
  EXPECT_EQ(s->keyPiece, kQueen);
}

// After a checking candidate White could take the king: that is the threat.
TEST(ThreatTest, TakingTheKingAfterACheckingKeyCounts) {
  auto s = testing::stateWith("8/p5kP/8/4N1K1/8/8/2R5/8");
  const Board before = s->board;
  s->board[3][7] = kEmpty;  // 1.Rc7+
  s->board[3][2] = kRook;
  const Board afterKey = s->board;
  s->searchLevel = 1;
  s->epFileAfterKey = 0;
  testThreat(*s);
  EXPECT_EQ(s->threatFlag, 1);
  EXPECT_EQ(s->board, afterKey);
  EXPECT_NE(afterKey, before);
}

// Black may take the double-stepped key pawn en passant only while it stands where
// it landed and the square it passed is empty.
TEST(ThreatTest, EnPassantOfTheKeyPawnOnlyWhileItStandsThere) {
  // After 1.e4 (file 5) with a Black pawn on d4.
  Board b = parsePlacement("4k3/8/8/8/3pP3/8/8/4K3");
  EXPECT_EQ(threatReplyEpFile(b, 5), 5);
  EXPECT_EQ(threatReplyEpFile(b, 0), 0);
  Board movedOn = parsePlacement("4k3/8/8/4P3/3p4/8/8/4K3");  // then e5
  EXPECT_EQ(threatReplyEpFile(movedOn, 5), 0);
  Board blocked = parsePlacement("4k3/8/8/8/3pP3/4N3/8/4K3");  // a knight to e3
  EXPECT_EQ(threatReplyEpFile(blocked, 5), 0);
}

// The extra move puts a White knight on the passed square with check; taking the
// key pawn en passant there would overwrite the knight. The board survives whole.
TEST(ThreatTest, BoardIntactWhenTheExtraMoveChangesTheEnPassantSquare) {
  for (const char* afterKey : {"8/8/8/5k2/3pP3/8/6N1/4K3", "8/8/3k4/8/3pP3/8/8/4K3"}) {
    auto s = testing::stateWith(afterKey);
    const Board before = s->board;
    s->searchLevel = 1;
    s->epFileAfterKey = 5;
    testThreat(*s);
    EXPECT_EQ(s->board, before) << afterKey;
    auto r = testing::stateWith(afterKey);
    r->searchLevel = 1;
    r->epFileAfterKey = 5;
    reference::testThreat(*r);
    EXPECT_EQ(r->board, before) << afterKey;
    EXPECT_EQ(r->threatFlag, s->threatFlag) << afterKey;
  }
}

}  // namespace
}  // namespace twomover

namespace twomover {
namespace {

// White to move after a defence, with White's legal moves in the current list.
TEST(MatingReplyTest, FindsAMateAmongWhitesMovesAndRestoresTheBoard) {
  struct Case {
    const char* placement;
    int mateFound;
  };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1", 1},  // Ra8#
      {"6k1/5pp1/7p/8/8/8/8/R5K1", 0},  // the king has h7
      {"6k1/6pp/8/8/8/8/8/R5K1", 0},   // Ra8+ Kf7
      {"k7/P1K5/8/8/8/8/8/8", 0},      // only stalemating moves
      {"k7/2K5/8/8/8/8/5P2/1R6", 1},   // Ra1#, not Rb8+ Kxb8
      {"7k/5K2/8/8/8/8/6P1/8", 0},
      {"1k6/8/1K6/8/8/8/6P1/3R4", 1},  // Rd8#
  };
  for (const Case& c : cases) {
    auto s = testing::stateWith(c.placement);
    const Board before = s->board;
    s->SideToMove = kWhite;
    s->searchLevel = 2;
    s->epFileAfterDefence = 0;
    legalMovesInto(*s, kWhite, s->currentList);
    ASSERT_GT(s->currentList.count, 0);
    testMatingReply(*s);
    EXPECT_EQ(s->mateFound, c.mateFound) << c.placement;
    EXPECT_EQ(s->board, before) << c.placement;
    auto r = testing::stateWith(c.placement);
    r->SideToMove = kWhite;
    r->searchLevel = 2;
    legalMovesInto(*r, kWhite, r->currentList);
    reference::testMatingReply(*r);
    EXPECT_EQ(r->mateFound, c.mateFound) << c.placement;
  }
}

}  // namespace
}  // namespace twomover
