/*
 * Checks how quality goals are set by name or field, printed back as options, held against a
 * judgement and turned into a shortfall. No position is solved: the tests fill in judgements by
 * hand, mostly from one good problem with a few fields changed. The same judgement then goes
 * through the pass or fail answer, the set of missed goals and the step count, which have to
 * agree. Two tables drive the larger tests, one row for each goal or distance.
 */
#include "quality/goals.h"

#include <gtest/gtest.h>

namespace twomover {
namespace {

// A sound problem with a quiet, flight-giving key: 3 variations, 1 try, 2 model mates,
// 7 men, no duals, score 70.
Judgement goodProblem() {
  // The counts are written by hand and do not follow from the lists: variations is 3 while
  // defences holds two lines. A goal that counted the lists itself would give other results in the
  // tests below.
  Judgement j;
  j.keyCount = 1;
  j.sound = true;
  j.score = 70;
  j.variations = 3;
  j.tries.resize(1);
  j.modelMates = 2;
  j.flightGivingKey = true;
  // Four and three make seven men, the most a miniature may have here. The miniature case below
  // adds one Black man and so misses by the smallest step.
  j.whiteMen = 4;
  j.blackMen = 3;
  j.keyPiece = kQueen;
  j.blackForceDefences = 2;
  j.blackForceMates = 2;
  j.themes = {Theme::kBlackCorrection};
  BlackMoveLine defence;
  defence.mates.resize(2);
  // The motif sits on the second mate of the first defence, and the second defence has no mates at
  // all. The search for a motif has to go past the first mate and cope with an empty list.
  defence.mates[1].motifs.add(Motif::kSelfBlock);
  j.defences = {defence, BlackMoveLine{}};
  return j;
}

// Takes theme and motif names alike, since addThemeGoal accepts both. A refused name fails the
// running test but does not stop it, and the goals gathered so far are still returned.
QualityGoals themed(std::initializer_list<const char*> names) {
  QualityGoals g;
  for (const char* name : names) EXPECT_TRUE(addThemeGoal(g, name)) << name;
  return g;
}

TEST(QualityGoals, NoGoalsAreSetByDefault) {
  const QualityGoals none;
  EXPECT_FALSE(none.any());
  EXPECT_EQ(goalsText(none), "");
  EXPECT_TRUE(meetsGoals(none, Judgement{}));  // nothing is asked, not even soundness
}

// Each goal alone: the good problem meets it, and the change named misses it (and only it).
TEST(QualityGoals, EachGoalMissedByItsOwnFlaw) {
  // The option text has two uses: it labels a failure, and it is the exact text goalsText must
  // give for the goal. The lambdas capture nothing, which lets them convert to these plain
  // function pointers.
  struct Case {
    const char* option;
    void (*setGoal)(QualityGoals&);
    void (*spoil)(Judgement&);
    Goal goal;
  };
  // Counted limits sit exactly on the good problem's value, and the spoilt value is one unit
  // short. Score 70 meets a minimum of 70 and 69 misses it, so an error of one at the limit shows.
  const Case cases[] = {
      {"--min-score 70", [](QualityGoals& g) { g.minScore = 70; }, [](Judgement& j) { j.score = 69; },
       Goal::kMinScore},
      {"--dual-free", [](QualityGoals& g) { g.dualFree = true; }, [](Judgement& j) { j.duals = 1; },
       Goal::kDualFree},
      {"--no-promotion-key", [](QualityGoals& g) { g.noPromotionKey = true; },
       [](Judgement& j) { j.promotionKey = true; }, Goal::kNoPromotionKey},
      {"--no-king-key", [](QualityGoals& g) { g.noKingKey = true; }, [](Judgement& j) { j.kingKey = true; },
       Goal::kNoKingKey},
      {"--flight-giving", [](QualityGoals& g) { g.flightGiving = true; },
       [](Judgement& j) { j.flightGivingKey = false; }, Goal::kFlightGiving},
      {"--min-variations 3", [](QualityGoals& g) { g.minVariations = 3; }, [](Judgement& j) { j.variations = 2; },
       Goal::kMinVariations},
      {"--min-tries 1", [](QualityGoals& g) { g.minTries = 1; }, [](Judgement& j) { j.tries.clear(); },
       Goal::kMinTries},
      {"--model-mates 2", [](QualityGoals& g) { g.minModelMates = 2; }, [](Judgement& j) { j.modelMates = 1; },
       Goal::kModelMates},
      {"--miniature", [](QualityGoals& g) { g.miniature = true; }, [](Judgement& j) { j.blackMen = 4; },
       Goal::kMiniature},
      {"--theme \"black correction\"", [](QualityGoals& g) { g = themed({"black correction"}); },
       [](Judgement& j) { j.themes.clear(); }, Goal::kThemes},
      // A motif shows when one (defence, mate) pair after the key shows it.
      {"--theme self-block", [](QualityGoals& g) { g = themed({"Self-Block"}); },
       [](Judgement& j) { j.defences[0].mates[1].motifs = Motifs{}; }, Goal::kThemes},
      {"--min-black-defences 2", [](QualityGoals& g) { g.minBlackDefences = 2; },
       [](Judgement& j) { j.blackForceDefences = 1; }, Goal::kMinBlackDefences},
      {"--no-lone-king", [](QualityGoals& g) { g.noLoneKing = true; }, [](Judgement& j) { j.blackMen = 1; },
       Goal::kNoLoneKing},
      {"--min-black-force 2", [](QualityGoals& g) { g.minBlackForce = 2; }, [](Judgement& j) { j.blackForceMates = 1; },
       Goal::kMinBlackForce},
      // No option sets the key piece: it comes with the run, and goalsText leaves it out.
      {"", [](QualityGoals& g) { g.keyPiece = kQueen; }, [](Judgement& j) { j.keyPiece = kRook; }, Goal::kKeyPiece},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    QualityGoals goals;
    c.setGoal(goals);
    EXPECT_TRUE(goals.any());
    EXPECT_EQ(goalsText(goals), c.option);
    EXPECT_TRUE(meetsGoals(goals, goodProblem()));
    EXPECT_EQ(goalShortfall(goals, goodProblem()), 0);
    Judgement spoilt = goodProblem();
    c.spoil(spoilt);
    const GoalMisses misses = missedGoals(goals, spoilt);
    EXPECT_TRUE(misses.has(c.goal));
    EXPECT_GT(goalShortfall(goals, spoilt), 0);
    // With one goal set, the other goals must stay out of the misses. The walk covers the enum by
    // number up to kGoalCount, so a new goal is checked here as an unset one but still needs its
    // own row above.
    for (int i = 0; i < kGoalCount; ++i) {
      const Goal other = static_cast<Goal>(i);
      if (other != c.goal) {
        EXPECT_FALSE(misses.has(other)) << i;
      }
    }
  }
}

TEST(QualityGoals, EachMissingThemeAndMotifIsOneStep) {
  const QualityGoals goals = themed({"grimshaw", "black correction", "self-block", "interference", "flight move"});
  // The text does not keep the order of adding: grimshaw went in first, yet black correction is
  // printed first. Names with a space are quoted so that each stays one argument.
  EXPECT_EQ(goalsText(goals),
            "--theme \"black correction\" --theme grimshaw --theme self-block --theme interference "
            "--theme \"flight move\"");
  // Grimshaw, interference and flight move are missing.
  EXPECT_EQ(goalShortfall(goals, goodProblem()), 3);
  EXPECT_TRUE(goalsNeedJudgement(goals));
  QualityGoals unknown;
  // One wrong letter is enough for a refusal, and a refused name must leave the goals as they
  // were, with nothing set.
  EXPECT_FALSE(addThemeGoal(unknown, "grimshow"));
  EXPECT_FALSE(unknown.any());
  EXPECT_EQ(themeGoalNames().size(), static_cast<std::size_t>(kThemeCount + kMotifCount));
}

// Black force and the lone king are told by the play after the key alone.
TEST(QualityGoals, BlackForceAndLoneKingFromThePlayAfterTheKey) {
  QualityGoals goals;
  goals.minBlackDefences = 3;
  goals.noLoneKing = true;
  EXPECT_FALSE(goalsNeedJudgement(goals));
  KeyPlay play;
  play.sound = true;
  play.defences = 4;
  play.flightsAfter = 3;  // one defence by another Black man
  play.blackMen = 1;
  // Four defences less three king flights leave 1 of the 3 asked for, which is 2 steps short; the
  // lone king adds 1. With one flight, 4 - 1 = 3 meets the goal exactly, and a second Black man
  // ends the lone king.
  EXPECT_EQ(goalShortfall(goals, play), 2 + 1);
  play.flightsAfter = 1;
  play.blackMen = 2;
  EXPECT_EQ(goalShortfall(goals, play), 0);
}

TEST(QualityGoals, MinorDualsLeaveAProblemDualFree) {
  QualityGoals goals;
  goals.dualFree = true;
  Judgement j = goodProblem();
  j.minorDuals = 2;
  EXPECT_TRUE(meetsGoals(goals, j));
}

TEST(QualityGoals, EveryMissIsCountedAndAnUnsoundPositionMissesEverySetGoal) {
  QualityGoals goals;
  goals.minScore = 50;
  goals.dualFree = true;
  goals.miniature = true;
  EXPECT_EQ(goalsText(goals), "--min-score 50 --dual-free --miniature");
  Judgement j = goodProblem();
  j.duals = 2;
  j.whiteMen = 6;

  // countMisses adds to what is already there, so the counts have to start at zero.
  GoalMissCounts counts{};
  countMisses(counts, missedGoals(goals, j));
  // A position that is not sound has no merits to speak of, whatever its fields say.
  Judgement unsound = goodProblem();
  // The other merits stay good, so what makes this judgement miss the score goal is its lack of
  // soundness.
  unsound.sound = false;
  unsound.keyCount = 2;
  countMisses(counts, missedGoals(goals, unsound));
  GoalMissCounts expected{};
  // The first judgement scores 70 against 50 and meets that goal, but has duals and 6 + 3 = 9 men.
  // The unsound one misses all three, giving 1, 2 and 2. Its two duals add one miss, not two:
  // misses are counted by judgement, not by distance.
  expected[static_cast<std::size_t>(Goal::kMinScore)] = 1;
  expected[static_cast<std::size_t>(Goal::kDualFree)] = 2;
  expected[static_cast<std::size_t>(Goal::kMiniature)] = 2;
  EXPECT_EQ(counts, expected);
}

// The search climbs the shortfall, so it must grow with how far a problem is from
// each counted goal, and add up over goals.
TEST(QualityGoals, ShortfallCountsEachUnitShort) {
  struct Case {
    const char* what;
    void (*setGoal)(QualityGoals&);
    void (*spoil)(Judgement&);
    std::int32_t steps;
  };
  // Score is measured in coarser steps than the rest: 82 against 70 is 12 points and 3 steps,
  // while a single point still costs 1. Men count one by one: 6 + 3 = 9 is two over seven.
  const Case cases[] = {
      {"three defences with duals", [](QualityGoals& g) { g.dualFree = true; }, [](Judgement& j) { j.duals = 3; }, 3},
      {"one variation of three", [](QualityGoals& g) { g.minVariations = 3; }, [](Judgement& j) { j.variations = 1; },
       2},
      {"nine men", [](QualityGoals& g) { g.miniature = true; }, [](Judgement& j) { j.whiteMen = 6; }, 2},
      {"score 12 short", [](QualityGoals& g) { g.minScore = 82; }, [](Judgement&) {}, 3},
      {"score 1 short", [](QualityGoals& g) { g.minScore = 71; }, [](Judgement&) {}, 1},
      {"no try of two", [](QualityGoals& g) { g.minTries = 2; }, [](Judgement& j) { j.tries.clear(); }, 2},
      {"promotion key and a dual",
       [](QualityGoals& g) {
         // Two goals missed by one step each must add up to 2.
         g.noPromotionKey = true;
         g.dualFree = true;
       },
       [](Judgement& j) {
         j.promotionKey = true;
         j.duals = 1;
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QualityGoals goals;
    c.setGoal(goals);
    Judgement j = goodProblem();
    c.spoil(j);
    EXPECT_EQ(goalShortfall(goals, j), c.steps);
  }
  // Not sound is farther than any problem that is.
  QualityGoals all;
  all.dualFree = all.noPromotionKey = all.miniature = true;
  all.minVariations = 20;
  Judgement worst = goodProblem();
  worst.duals = 30;
  worst.promotionKey = true;
  worst.blackMen = 25;
  Judgement unsound = goodProblem();
  unsound.sound = false;
  // At one step a unit, as in the rows above, the worst sound problem is 30 duals, 17 variations,
  // 22 men and 1 promotion key away, 70 in all. The unsound one is otherwise good and lacks just
  // the 17 variations, so it comes out farther only if soundness outweighs the rest.
  EXPECT_GT(goalShortfall(all, unsound), goalShortfall(all, worst));
}

}  // namespace
}  // namespace twomover
