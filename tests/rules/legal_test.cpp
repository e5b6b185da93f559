#include "rules/legal.h"

#include <gtest/gtest.h>

#include "rules/movegen.h"
#include "test_support.h"

namespace twomover {
namespace {

using testing::listText;

struct FilterCase {
  const char* name;
  const char* placement;
  int side;
  int searchLevel;
  int epFile;  // epFileAfterDefence for White, epFileAfterKey for Black
  const char* expected;
};

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, KeepsTheLegalMovesInOrderAndRestoresTheBoard) {
  const FilterCase& c = GetParam();
  auto s = testing::stateWith(c.placement);
  const Board before = s->board;
  s->searchLevel = c.searchLevel;
  s->SideToMove = c.side;
  if (c.side == kWhite)
    s->epFileAfterDefence = c.epFile;
  else
    s->epFileAfterKey = c.epFile;
  legalMovesInto(*s, c.side, s->currentList);
  EXPECT_EQ(listText(s->currentList), c.expected);
  EXPECT_EQ(s->board, before);
}

const FilterCase kCases[] = {
    {"all_legal_keeps_everything", "4k3/8/8/8/8/8/P7/1N2K3", kWhite, 0, 0,
     "a2a4 a2a3 b1d2 b1a3 b1c3 e1d2 e1d1 e1e2 e1f2 e1f1"},
    {"pinned_knight_has_no_move", "7k/8/8/8/8/2b5/3N4/4K3", kWhite, 0, 0, "e1d1 e1e2 e1f2 e1f1"},
    {"rook_pinned_on_file_moves_along_it", "4r2k/8/8/8/8/8/4R3/4K3", kWhite, 0, 0,
     "e2e3 e2e4 e2e5 e2e6 e2e7 e2e8 e1d2 e1d1 e1f2 e1f1"},
    {"king_avoids_rook_file", "3r3k/8/8/8/8/8/8/4K3", kWhite, 0, 0, "e1e2 e1f2 e1f1"},
    {"king_not_next_to_enemy_king", "8/8/8/8/8/4k3/8/4K3", kWhite, 0, 0, "e1d1 e1f1"},
    // Both pawns leave the fifth rank, so the rook would hit the king.
    {"en_passant_opening_the_rank_is_removed", "8/8/8/K2pP2r/8/8/8/7k", kWhite, 2, 4,
     "a5a6 a5a4 a5b6 a5b5 a5b4 e5e6"},
    {"black_en_passant_keeps_when_safe", "8/8/8/8/2pP4/8/8/k6K", kBlack, 1, 4,
     "a1a2 a1b2 a1b1 c4c3 c4d3ep"},
    {"promotions_kept_and_board_restored", "3r3k/4P3/8/8/8/8/8/K7", kWhite, 0, 0,
     "a1a2 a1b2 a1b1 e7e8n e7e8b e7e8r e7e8q e7d8n e7d8b e7d8r e7d8q"},
    // The pawn is pinned on the diagonal, so no promotion is legal.
    {"pinned_pawn_cannot_promote", "5K1k/4P3/8/8/1b6/8/8/8", kWhite, 0, 0, "f8e8 f8f7"},
    {"empty_list_stays_empty", "7k/8/8/8/8/8/8/8", kWhite, 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Rules, FilterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Filter, EmptyListLeavesInCheckAlone) {
  auto s = testing::stateWith("7k/8/8/8/8/8/8/8");
  s->inCheck = 1;
  s->SideToMove = kWhite;
  legalMovesInto(*s, kWhite, s->currentList);
  EXPECT_EQ(s->currentList.count, 0);
  EXPECT_EQ(s->inCheck, 1);
}

struct ApplyCase {
  const char* name;
  const char* placement;
  Move move;
  const char* after;
  PieceCode captured;
};

class ApplyTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyTest, MakesAndTakesBackExactly) {
  const ApplyCase& c = GetParam();
  auto s = testing::stateWith(c.placement);
  const Board before = s->board;
  const int level = c.move.mover > 0 ? kKeyLevel : kDefenceLevel;
  const MadeMove made = makeMove(*s, level, c.move);
  EXPECT_EQ(placementOf(s->board), c.after);
  EXPECT_EQ(made.captured, c.captured);
  unmakeMove(*s, c.move, made);
  EXPECT_EQ(s->board, before);
}

const ApplyCase kApply[] = {
    {"quiet", "8/8/8/8/8/8/8/R7", {1, 8, 1, 5, 5, 5}, "8/8/8/8/R7/8/8/8", 0},
    {"capture", "8/8/8/8/r7/8/8/R7", {1, 8, 1, 5, 5, 5}, "8/8/8/8/R7/8/8/8", -5},
    {"promotion_capture", "3r4/4P3/8/8/8/8/8/8", {5, 2, 4, 1, 2, 9}, "3Q4/8/8/8/8/8/8/8", -5},
    {"white_en_passant", "8/8/8/3pP3/8/8/8/8", {5, 4, 4, 3, 2, 20}, "8/8/3P4/8/8/8/8/8", 0},
    {"black_en_passant", "8/8/8/8/2pP4/8/8/8", {3, 5, 4, 6, -2, -20}, "8/8/8/8/8/3p4/8/8", 0},
    {"black_promotion_to_knight", "8/8/8/8/8/8/1p6/8", {2, 7, 2, 8, -2, -3}, "8/8/8/8/8/8/8/1n6", 0},
};

INSTANTIATE_TEST_SUITE_P(Rules, ApplyTest, ::testing::ValuesIn(kApply),
                         [](const auto& info) { return std::string(info.param.name); });

// makeMove enters the level it is given with the en-passant file the move opens;
// unmakeMove puts the level and every file back as they were.
struct LevelCase {
  const char* name;
  const char* placement;
  int levelBefore;
  int level;
  Move move;
  int epFile;  // the level's file after the move
};

class LevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelTest, SetsTheLevelAndItsEnPassantFileAndRestoresBoth) {
  const LevelCase& c = GetParam();
  auto s = testing::stateWith(c.placement);
  s->searchLevel = c.levelBefore;
  s->epFileAfterKey = 1;
  s->epFileAfterDefence = 2;
  s->epFileAfterSecondMove = 3;
  const Board before = s->board;
  const MadeMove made = makeMove(*s, c.level, c.move);
  EXPECT_EQ(s->searchLevel, c.level);
  const int files[] = {s->epFileAfterKey, s->epFileAfterDefence, s->epFileAfterSecondMove};
  for (int level = kKeyLevel; level <= kSecondMoveLevel; ++level)
    EXPECT_EQ(files[level - 1], level == c.level ? c.epFile : level) << "level " << level;
  unmakeMove(*s, c.move, made);
  EXPECT_EQ(s->board, before);
  EXPECT_EQ(s->searchLevel, c.levelBefore);
  EXPECT_EQ(s->epFileAfterKey, 1);
  EXPECT_EQ(s->epFileAfterDefence, 2);
  EXPECT_EQ(s->epFileAfterSecondMove, 3);
}

const LevelCase kLevels[] = {
    {"white_key_double_step", "4k3/8/8/8/8/8/4P3/4K3", kDiagramLevel, kKeyLevel, {5, 7, 5, 5, 2, 2}, 5},
    {"white_key_single_step", "4k3/8/8/8/8/8/4P3/4K3", kDiagramLevel, kKeyLevel, {5, 7, 5, 6, 2, 2}, 0},
    {"black_defence_double_step", "4k3/3p4/8/8/8/8/8/4K3", kKeyLevel, kDefenceLevel, {4, 2, 4, 4, -2, -2}, 4},
    {"black_king_defence", "4k3/3p4/8/8/8/8/8/4K3", kKeyLevel, kDefenceLevel, {5, 1, 6, 1, -100, -100}, 0},
    {"white_second_move_double_step", "4k3/8/8/8/8/8/7P/4K3", kDefenceLevel, kSecondMoveLevel, {8, 7, 8, 5, 2, 2}, 8},
};

INSTANTIATE_TEST_SUITE_P(Rules, LevelTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// The threat is White moving again at the key's level: the key pawn may be taken en
// passant only while it still stands where its double step put it.
TEST(ThreatMove, KeepsTheKeyPawnsFileOnlyWhileItStandsThere) {
  struct Case {
    Move threat;
    int epFile;
  };
  const Case cases[] = {{{5, 8, 4, 8, 100, 100}, 5}, {{5, 5, 5, 4, 2, 2}, 0}};
  for (const Case& c : cases) {
    auto s = testing::stateWith("4k3/8/8/8/3pP3/8/8/4K3");  // after 1.e4
    s->searchLevel = kKeyLevel;
    s->epFileAfterKey = 5;
    const Board before = s->board;
    const MadeMove made = makeThreatMove(*s, c.threat);
    EXPECT_EQ(s->searchLevel, kKeyLevel);
    EXPECT_EQ(s->epFileAfterKey, c.epFile);
    unmakeMove(*s, c.threat, made);
    EXPECT_EQ(s->board, before);
    EXPECT_EQ(s->searchLevel, kKeyLevel);
    EXPECT_EQ(s->epFileAfterKey, 5);
  }
}

struct MateCase {
  const char* name;
  const char* placement;
  int side;    // to move
  int epFile;  // the file the other side's last move double-stepped on, else 0
  bool mated;
};

class CheckmateTest : public ::testing::TestWithParam<MateCase> {};

TEST_P(CheckmateTest, AnswersInTheSearchContextAndLeavesTheBoard) {
  const MateCase& c = GetParam();
  auto s = testing::stateWith(c.placement);
  startAfterMove(*s, c.side, c.epFile);
  const Board before = s->board;
  EXPECT_EQ(isCheckmated(*s, c.side), c.mated);
  EXPECT_EQ(s->board, before);
}

const MateCase kMates[] = {
    {"back_rank", "4R1k1/5ppp/8/8/8/8/8/6K1", kBlack, 0, true},
    {"rook_takes_the_checker", "4R1k1/5ppp/8/8/8/8/8/4r1K1", kBlack, 0, false},
    {"stalemate_is_no_mate", "7k/5Q2/6K1/8/8/8/8/8", kBlack, 0, false},
    {"white_mated_in_the_corner", "6k1/8/8/8/8/8/6PP/r6K", kWhite, 0, true},
    // The pawn that gives check has just double-stepped: taking it en passant is the
    // only way out, so the same board is a mate when the step was not the last move.
    {"en_passant_takes_the_checker", "8/8/pp6/kp6/pPp5/P7/8/7K", kBlack, 2, false},
    {"without_en_passant_it_mates", "8/8/pp6/kp6/pPp5/P7/8/7K", kBlack, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rules, CheckmateTest, ::testing::ValuesIn(kMates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace twomover
