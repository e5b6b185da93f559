// The distance to a theme on positions near it, read for the key a search would want:
// 0 where the theme shows, more the more is missing, whether or not the position is sound.
#include <gtest/gtest.h>

#include "quality/judgement.h"
#include "quality/theme_distance.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

struct NearCase {
  const char* fen;
  Move key;
  bool threats;
  Theme theme;
  std::int32_t steps;
};

constexpr Move kQh7{8, 7, 8, 2, kQueen, kQueen};  // Qh2-h7 (rows from the top)
constexpr Move kNa6{3, 4, 1, 3, kKnight, kKnight};  // Nc5-a6
constexpr Move kNc5{5, 5, 3, 4, kKnight, kKnight};  // Ne4-c5

// From one Grimshaw (1.Qh7! threat Bd5#: Rc6 Qd7#, Bc6 Rd6#) and one black correction
// (1.Na6!: the bishop's moves met by Qc5, Bd6 by Qe4, Bd4 by Qe6), each farther away.
const NearCase kCases[] = {
    {"B7/8/r3k3/8/b3NK2/8/3R3Q/8 w - - 0 1", kQh7, true, Theme::kGrimshaw, 0},
    // No White rook: the two moves to c6 are still there, neither answered by a mate.
    {"B7/8/r3k3/8/b3NK2/8/7Q/8 w - - 0 1", kQh7, true, Theme::kGrimshaw, 4},
    // No bishop of Black's: no two line pieces to meet on one square.
    {"B7/8/r3k3/8/4NK2/8/3R3Q/8 w - - 0 1", kQh7, true, Theme::kGrimshaw, 8},
    // No Black line piece at all.
    {"B7/8/4k3/8/4NK2/8/3R3Q/8 w - - 0 1", kQh7, true, Theme::kGrimshaw, 10},
    {"8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1", kNa6, false, Theme::kBlackCorrection, 0},
    // No queen: the bishop's moves go unanswered, none corrects a usual mate.
    {"8/4R3/8/2Nkb3/8/8/4K3/8 w - - 0 1", kNa6, false, Theme::kBlackCorrection, 4},
    // No Black piece.
    {"8/4R3/8/2Nk4/8/4Q3/4K3/8 w - - 0 1", kNa6, false, Theme::kBlackCorrection, 12},
    // 1.Nc5!: after 1.Bb6? Kb5 Qb3 and Kc4 Qa4, after the key Kb5 Qa4 and Kc4 Qb3.
    {"3R4/BK6/8/8/1k2N3/8/8/3Q4 w - - 0 1", kNc5, false, Theme::kReciprocalChange, 0},
    // No queen: no Black move is mated in two phases, let alone otherwise.
    {"3R4/BK6/8/8/1k2N3/8/8/8 w - - 0 1", kNc5, false, Theme::kReciprocalChange, 7},
};

TEST(ThemeDistance, GrowsAsThePatternFallsApart) {
  auto s = testing::newState();
  for (const NearCase& c : kCases) {
    SCOPED_TRACE(std::string(c.fen) + " " + themeName(c.theme));
    s->board = parseFen(c.fen);
    JudgeOptions options;
    options.kind = c.threats ? VerdictKind::kAnyKey : VerdictKind::kBlock;
    options.wantedKey = &c.key;
    const Judgement j = judgePosition(*s, options);
    ASSERT_TRUE(j.playRead);
    EXPECT_EQ(themeDistance(j, s->board, c.theme).steps, c.steps);
  }
}

TEST(ThemeDistance, NothingReadForAnIllegalWantedKey) {
  auto s = testing::newState();
  s->board = parseFen("8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1");
  JudgeOptions options;
  options.wantedKey = &kQh7;
  const Judgement j = judgePosition(*s, options);
  EXPECT_FALSE(j.playRead);
  EXPECT_GT(themeDistance(j, s->board, Theme::kBlackCorrection).steps, 0);
}

// The key a search wants is never a check while a quiet move leaves at most one Black
// reply more unmated: a check is no key of the runs, and a search that took one would
// build the theme round it and end there.
TEST(NearestKey, AQuietMoveBeforeACheckThatLeavesFewerRepliesUnmated) {
  struct Case {
    const char* fen;
    bool threatKey;
    const char* key;
  };
  const Case cases[] = {
      // 1.Qc6+ solves (sound as any mate in two); 1.Rb4 leaves one reply unmated.
      {"r7/2k5/pR6/4N1b1/Q7/8/2K5/3B4 w - - 0 1", true, "b6b4"},
      // 1.Qc4+ leaves one reply unmated; 1.Qg6, which threatens nothing, two.
      {"8/5Q2/1B6/1K6/6p1/2k5/8/1R6 w - - 0 1", false, "f7g6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    auto s = testing::newState();
    s->board = parseFen(c.fen);
    Move key;
    ASSERT_TRUE(nearestKey(*s, nullptr, key, c.threatKey));
    EXPECT_EQ(testing::uciName(key), c.key);
    EXPECT_EQ(boardToFen(s->board), c.fen);
  }
}

}  // namespace
}  // namespace twomover
