// A composing run's start and end as the user reads them: goals no problem can meet
// refused before anything is written, notes on options that change nothing, and a
// failure said in words.
#include "composer/run_lifecycle.h"

#include <gtest/gtest.h>

#include <new>

#include "files/settings.h"
#include "test_support.h"

namespace twomover {
namespace {

class SilentHost : public ComposerHost {
 public:
  bool closeRequested() override { return false; }
  void setLabelText(int, const std::string&) override {}
  void drawBoard(const Board&) override {}
  void sleepMilliseconds(int) override {}
  void problemStored(const StoredProblem&) override {}
};

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(RunLifecycle, SaysOutOfMemoryInWords) {
  testing::TempDir dir;
  RunRequest request;
  request.dir = dir.path();
  RunLifecycle run(request);
  ASSERT_EQ(run.prepare().status, RunStatus::kOk);
  SilentHost host;
  run.compose(host, [](EngineState&, ComposerHost&, ComposingRun&) { throw std::bad_alloc(); });
  const RunReport report = run.finish();
  EXPECT_EQ(report.status, RunStatus::kIoError);
  EXPECT_EQ(joined(report.messages), "composing stopped: out of memory\n");
}

// The default settings: one White pawn, knight, bishop and rook against one Black pawn.
struct BeyondCase {
  const char* name;
  QualityGoals goals;
  const char* words;  // "" when some problem may meet the goals
};

QualityGoals withTheme(const char* name, const char* other = nullptr) {
  QualityGoals g;
  addThemeGoal(g, name);
  if (other) addThemeGoal(g, other);
  return g;
}

class GoalsBeyondSettingsTest : public ::testing::TestWithParam<BeyondCase> {};

TEST_P(GoalsBeyondSettingsTest, RefusesOnlyWhatNoProblemCanMeet) {
  const BeyondCase& c = GetParam();
  EXPECT_EQ(goalsBeyondSettings(c.goals, kDefaultMaterialSettings, VerdictKind::kBlock), c.words);
}

const BeyondCase kBeyond[] = {
    // Black: king 8 and pawn 12 moves; White's checking moves: the pawn's 12, the knight,
    // bishop and rook 2 each, and two of them uncovering a check with all their moves
    // (the rook 12 and the bishop 11 more).
    {"model_mates_beyond_every_pair", QualityGoals{.minModelMates = 1000},
     "--model-mates 1000 refuses every problem: the material of set_figure.txt never gives more than 20 defences "
     "with 41 mates (checking moves) after each, 820 in all"},
    {"model_mates_at_the_bound", QualityGoals{.minModelMates = 820}, ""},
    {"model_mates_within", QualityGoals{.minModelMates = 3}, ""},
    {"black_defences_beyond_black_moves", QualityGoals{.minBlackDefences = 21},
     "--min-black-defences 21 refuses every problem: the Black material of set_figure.txt never has more than 20 "
     "legal moves"},
    {"grimshaw_without_black_lines", withTheme("grimshaw"),
     "--theme grimshaw refuses every problem: it needs a Black rook (or queen) and a Black bishop (or queen), and "
     "set_figure.txt does not give them"},
    {"self_block_with_a_pawn", withTheme("self-block"), ""},
    // Of two goals beyond the settings one is told: the interference before the half-pin,
    // the half-pin before the Grimshaw, whichever a user names first.
    {"half_pin_and_interference", withTheme("half-pin", "interference"),
     "--theme interference refuses every problem: it needs a Black queen, rook or bishop and another Black man, and "
     "set_figure.txt does not give them"},
    {"grimshaw_and_half_pin", withTheme("grimshaw", "half-pin"),
     "--theme half-pin refuses every problem: it needs two Black men besides the king, and set_figure.txt does not "
     "give them"},
};

INSTANTIATE_TEST_SUITE_P(Goals, GoalsBeyondSettingsTest, ::testing::ValuesIn(kBeyond),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace twomover
