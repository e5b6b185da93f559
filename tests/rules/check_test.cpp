#include "rules/check.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace twomover {
namespace {

struct CheckCase {
  const char* name;
  const char* placement;
  int whiteInCheck;
  int blackInCheck;
};

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, FindsAttackersOfEachKing) {
  const CheckCase& c = GetParam();
  auto s = testing::stateWith(c.placement);
  const Board before = s->board;
  whiteKingInCheck(*s);
  EXPECT_EQ(s->inCheck, c.whiteInCheck) << "white king";
  blackKingInCheck(*s);
  EXPECT_EQ(s->inCheck, c.blackInCheck) << "black king";
  EXPECT_EQ(s->board, before);
}

const CheckCase kCases[] = {
    {"rook_along_open_file", "r7/8/8/8/8/8/8/K6k", 1, 0},
    {"rook_file_blocked_by_own_piece", "r7/8/8/8/8/8/N7/K6k", 0, 0},
    {"rook_file_blocked_by_enemy_piece", "r7/8/8/8/8/n7/8/K6k", 0, 0},
    {"queen_blocked_by_bishop_on_file", "4q3/8/8/8/8/8/4B3/4K2k", 0, 0},
    {"queen_checks_when_bishop_leaves_file", "4q3/8/8/8/8/8/3B4/4K2k", 1, 0},
    {"queen_diagonally_adjacent", "7k/8/8/8/8/8/3q4/4K3", 1, 0},
    {"black_pawn_d2_checks_e1", "7k/8/8/8/8/8/3p4/4K3", 1, 0},
    {"black_pawn_f2_checks_e1", "7k/8/8/8/8/8/5p2/4K3", 1, 0},
    {"black_pawn_in_front_does_not", "7k/8/8/8/8/8/4p3/4K3", 0, 0},
    {"own_pawn_does_not", "7k/8/8/8/8/8/3P4/4K3", 0, 0},
    {"white_king_on_eighth_rank_no_pawn_check", "4K3/3p4/8/8/8/8/8/7k", 0, 0},
    {"white_pawn_d7_checks_e8", "4k3/3P4/8/8/8/8/8/K7", 0, 1},
    {"black_king_on_first_rank_no_pawn_check", "K7/8/8/8/8/8/3P4/4k3", 0, 0},
    {"white_pawn_d3_checks_e4", "K7/8/8/8/4k3/3P4/8/8", 0, 1},
    {"white_pawn_ahead_of_black_king_does_not", "K7/8/8/3P4/4k3/8/8/8", 0, 0},
    {"knight_b3_checks_a1", "7k/8/8/8/8/1n6/8/K7", 1, 0},
    {"knight_c2_checks_a1", "7k/8/8/8/8/8/2n5/K7", 1, 0},
    {"knight_a3_does_not", "7k/8/8/8/8/n7/8/K7", 0, 0},
    {"knight_b2_does_not", "7k/8/8/8/8/8/1n6/K7", 0, 0},
    {"kings_adjacent", "8/8/8/3kK3/8/8/8/8", 1, 1},
    {"kings_two_files_apart", "8/8/8/2k1K3/8/8/8/8", 0, 0},
    {"double_check_rook_and_knight", "7k/8/8/8/8/1n6/8/K5r1", 1, 0},
    {"bishop_on_long_diagonal", "K7/8/8/8/8/8/8/7b", 1, 0},
    {"white_rook_checks_black_king", "k6R/8/8/8/8/8/8/7K", 0, 1},
    {"rook_on_diagonal_does_not", "7k/8/8/8/8/8/1r6/K7", 0, 0},
    {"bishop_on_line_does_not", "7k/8/8/8/8/8/b7/K7", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Rules, CheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The remembered king square must not mislead the next test after the king moved.
TEST(Check, KingSquareFoundAfterTheKingMoved) {
  auto s = testing::stateWith("r7/8/8/8/8/8/8/K6k");
  whiteKingInCheck(*s);
  EXPECT_EQ(s->inCheck, 1);
  s->board[1][8] = kEmpty;
  s->board[2][8] = kKing;
  whiteKingInCheck(*s);
  EXPECT_EQ(s->inCheck, 0);
  EXPECT_EQ(s->whiteKingFile, 2);
}

}  // namespace
}  // namespace twomover
