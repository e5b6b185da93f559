#include "composer/theme_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "composer/composer_test_support.h"
#include "composer/random_position.h"
#include "files/settings.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "solver/verdict_kinds.h"
#include "test_support.h"

namespace twomover {
namespace {

// The settings of examples/themes/grimshaw: White queen, rook, bishop, two knights;
// Black rook, bishop, two pawns; two defences.
std::unique_ptr<EngineState> grimshawMaterial(VerdictKind kind) {
  auto s = std::make_unique<EngineState>();
  s->settings = kDefaultMaterialSettings;
  s->settings.whitePawnCount = 0;
  s->settings.whiteKnightCount = 2;
  s->settings.whiteBishopCount = 1;
  s->settings.whiteRookCount = 1;
  s->settings.whiteQueenCount = 1;
  s->settings.blackPawnCount = 2;
  s->settings.blackKnightCount = 0;
  s->settings.blackBishopCount = 1;
  s->settings.blackRookCount = 1;
  s->settings.blackQueenCount = 0;
  s->settings.blackKingZone = 1;
  s->settings.minDefences = 2;
  s->search.minDefences = 2;
  s->composer.kind = kind;
  return s;
}

QualityGoals wanting(const char* name) {
  QualityGoals goals;
  addThemeGoal(goals, name);
  return goals;
}

TEST(ThemeSearch, SameSeedSameSearch) {
  const QualityGoals goals = wanting("grimshaw");
  std::string boards[2];
  std::int32_t costs[2] = {};
  for (int run = 0; run < 2; ++run) {
    auto s = grimshawMaterial(VerdictKind::kThreat);
    seedRandom(*s, 11);
    const MaterialCounts limits = configuredMaterial(s->settings);
    do placeThemeStart(*s, limits, goals);
    while (s->search.inCheck != 0);
    ThemeSearchOptions options;
    options.budget = 150;
    const ThemeSearchResult r = searchTowardTheme(*s, limits, goals, 0, options);
    boards[run] = boardToFen(s->search.board);
    costs[run] = r.bestCost;
  }
  EXPECT_EQ(boards[0], boards[1]);
  EXPECT_EQ(costs[0], costs[1]);
}

TEST(ThemeSearch, AStartCarriesTheThemesMen) {
  const QualityGoals goals = wanting("grimshaw");
  auto s = grimshawMaterial(VerdictKind::kThreat);
  seedRandom(*s, 4);
  for (int i = 0; i < 20; ++i) {
    placeThemeStart(*s, configuredMaterial(s->settings), goals);
    const MaterialCounts men = materialOn(s->search.board);
    EXPECT_EQ(men[static_cast<std::size_t>(materialIndex(-kRook))], 1);
    EXPECT_EQ(men[static_cast<std::size_t>(materialIndex(-kBishop))], 1);
    EXPECT_GE(men[static_cast<std::size_t>(materialIndex(kQueen))], 1);
  }
}

TEST(ThemeSearch, TheCostIsZeroOnASoundProblemShowingTheTheme) {
  // 1.Qh7! (2.Bd5#) Rc6 Qd7#, Bc6 Rd6#.
  auto s = grimshawMaterial(VerdictKind::kThreat);
  s->search.board = parseFen("B7/8/r3k3/8/b3NK2/8/3R3Q/8 w - - 0 1");
  Move key;
  bool known = false;
  EXPECT_EQ(themeCost(*s, wanting("grimshaw"), key, known), 0);
  EXPECT_EQ(testing::uciName(key), "h2h7");
  // Without the White rook the play no longer shows it, and the position is not sound.
  s->search.board = parseFen("B7/8/r3k3/8/b3NK2/8/7Q/8 w - - 0 1");
  EXPECT_GE(themeCost(*s, wanting("grimshaw"), key, known), 1000);
}

}  // namespace
}  // namespace twomover
