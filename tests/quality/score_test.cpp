// The score: its bounds, and the ranking the project demands of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quality/judgement.h"
#include "quality/score.h"

namespace twomover {
namespace {

// The terms the two problems below do not fix, set alike in both.
struct Rest {
  int variations, tries, modelMates, changedMates, men;
  BlockKind block;
  bool sacrifice, kingKey;
};

// Quiet tries, each refuted by a move of its own.
void addQuietTries(Judgement& j, int count) {
  for (int i = 0; i < count; ++i) {
    TryLine t;
    t.quiet = true;
    t.refutation.move.toFile = 1 + i % 8;
    t.refutation.move.toRow = 1 + i / 8;
    j.tries.push_back(t);
  }
}

Judgement withRest(const Rest& r) {
  Judgement j;
  j.sound = true;
  j.keyCount = 1;
  j.variations = r.variations;
  addQuietTries(j, r.tries);
  j.modelMates = r.modelMates;
  j.changedMates = r.block == BlockKind::kMutate ? std::max(1, r.changedMates) : r.changedMates;
  j.whiteMen = r.men / 2;
  j.blackMen = r.men - r.men / 2;
  j.block = r.block;
  j.sacrificeKey = r.sacrifice;
  j.kingKey = r.kingKey;
  return j;
}

// A promotion key that takes a flight and a dual must rank below a quiet key that
// gives a flight, with three dual-free variations and a try, whatever else the two
// have in common.
TEST(Score, WeakKeyWithDualRanksBelowFlightGivingKeyWithVariationsAndATry) {
  int compared = 0;
  for (int tries : {0, 1, 2, 3, 5})
    for (int modelMates : {0, 1, 3, 6})
      for (int changed : {0, 1, 2, 4})
        for (int men : {4, 7, 10, 16})
          for (BlockKind block : {BlockKind::kNone, BlockKind::kIncompleteBlock, BlockKind::kCompleteBlock,
                                  BlockKind::kMutate})
            for (bool sacrifice : {false, true})
              for (bool kingKey : {false, true}) {
                const Rest rest{3, tries, modelMates, changed, men, block, sacrifice, kingKey};
                Judgement weak = withRest(rest);
                weak.promotionKey = true;
                weak.flightsBefore = 3;
                weak.flightsAfter = 2;
                weak.flightTakingKey = true;
                weak.duals = 1;
                Judgement strong = withRest(rest);
                if (strong.tries.empty()) addQuietTries(strong, 1);
                strong.flightsBefore = 2;
                strong.flightsAfter = 3;
                strong.flightGivingKey = true;
                const int a = problemScore(weak), b = problemScore(strong);
                EXPECT_LT(a, b) << "tries " << tries << " model " << modelMates << " changed " << changed << " men "
                                << men << " block " << blockKindName(block) << " sacrifice " << sacrifice;
                ++compared;
              }
  EXPECT_GT(compared, 0);
}

TEST(Score, StaysWithinZeroToHundredAndIsZeroWhenNotSound) {
  Judgement best = withRest({9, 9, 9, 9, 5, BlockKind::kMutate, true, false});
  best.flightGivingKey = true;
  best.blackForceMates = 5;
  best.themes = {Theme::kBlackCorrection, Theme::kGrimshaw, Theme::kMutate};
  EXPECT_EQ(problemScore(best), 100);
  Judgement worst = withRest({1, 0, 0, 0, 20, BlockKind::kIncompleteBlock, false, true});
  worst.promotionKey = worst.flightTakingKey = true;
  worst.duals = 9;
  worst.minorDuals = 9;
  EXPECT_EQ(problemScore(worst), kDualBandBottom);  // sound: above the 0 of an unsound position
  Judgement unsound = best;
  unsound.sound = false;
  EXPECT_EQ(problemScore(unsound), 0);
}

// A dual in a main line ranks a problem below every dual-free problem of as many
// variations, whatever else either has.
TEST(Score, ADualRanksBelowEveryDualFreeProblemOfAsManyVariations) {
  for (int variations = 1; variations <= 6; ++variations) {
    int bestWithDual = -1, worstDualFree = 101;
    for (int tries : {0, 3})
      for (int men : {3, 7, 16})
        for (BlockKind block : {BlockKind::kIncompleteBlock, BlockKind::kMutate})
          for (bool strongKey : {false, true})
            for (bool theme : {false, true})
              for (int duals : {0, 1, 4}) {
                Judgement j = withRest({variations, tries, strongKey ? 3 : 0, 0, men, block, strongKey, !strongKey});
                j.flightGivingKey = strongKey;
                j.promotionKey = j.flightTakingKey = !strongKey;
                if (theme) j.themes = {Theme::kGrimshaw, Theme::kBlackCorrection, Theme::kStarFlight};
                j.duals = duals;
                const int score = problemScore(j);
                if (duals > 0)
                  bestWithDual = std::max(bestWithDual, score);
                else
                  worstDualFree = std::min(worstDualFree, score);
              }
    EXPECT_LT(bestWithDual, worstDualFree) << variations << " variations";
  }
}

// Only quiet tries count, and tries refuted by one Black move count once.
TEST(Score, TriesCountOnlyWhenQuietWithDistinctRefutations) {
  const Judgement none = withRest({2, 0, 0, 0, 6, BlockKind::kIncompleteBlock, false, false});
  Judgement one = none;
  addQuietTries(one, 1);
  Judgement sameRefutation = one;
  addQuietTries(sameRefutation, 1);  // refuted by the same move as the first
  TryLine check;
  check.quiet = false;
  check.refutation.move.toFile = 5;
  sameRefutation.tries.push_back(check);
  Judgement two = none;
  addQuietTries(two, 2);
  EXPECT_LT(problemScore(none), problemScore(one));
  EXPECT_EQ(problemScore(one), problemScore(sameRefutation));
  EXPECT_LT(problemScore(one), problemScore(two));
  describeMeritsAndFlaws(sameRefutation);
  EXPECT_NE(std::find(sameRefutation.merits.begin(), sameRefutation.merits.end(), "try"),
            sameRefutation.merits.end());
}

// A bare Black king lowers the score and is named as a flaw; so does a king whose men
// are all frozen (a lone king in effect) and one whose men bring no mate.
TEST(Score, ALoneKingLowersIt) {
  Judgement lone = withRest({2, 1, 1, 0, 5, BlockKind::kIncompleteBlock, false, false});
  lone.whiteMen = 4;
  lone.blackMen = 1;
  Judgement guarded = lone;
  guarded.whiteMen = 3;
  guarded.blackMen = 2;
  guarded.blackForceMates = 1;
  EXPECT_LT(problemScore(lone), problemScore(guarded));
  Judgement frozen = guarded;
  frozen.blackForceMates = 0;
  frozen.frozenMen = {{2, 7}};
  Judgement idle = frozen;
  idle.frozenMen.clear();
  EXPECT_EQ(problemScore(frozen), problemScore(lone));
  EXPECT_EQ(problemScore(idle), problemScore(lone));
  const auto flawed = [](Judgement j, const std::string& flaw) {
    describeMeritsAndFlaws(j);
    return std::find(j.flaws.begin(), j.flaws.end(), flaw) != j.flaws.end();
  };
  EXPECT_TRUE(flawed(lone, "lone king"));
  EXPECT_TRUE(flawed(frozen, "lone king in effect"));
  EXPECT_TRUE(flawed(frozen, "frozen man"));
  EXPECT_TRUE(flawed(idle, "no Black force"));
  EXPECT_FALSE(flawed(guarded, "no Black force"));
}

// Content first: dead wood, or Black without force, keeps a problem under the ceiling
// of thin problems whatever it counts besides; dead wood lowers it as well.
TEST(Score, DeadWoodAndNoBlackForceKeepItLow) {
  Judgement rich = withRest({6, 3, 3, 2, 9, BlockKind::kMutate, true, false});
  rich.flightGivingKey = true;
  rich.blackForceMates = 5;
  rich.themes = {Theme::kBlackCorrection, Theme::kGrimshaw};
  Judgement dead = rich;
  dead.deadWoodJudged = true;
  dead.deadWood.singles = {{{4, 4}, kKnight}};
  Judgement kingAlone = rich;
  kingAlone.blackForceMates = 0;
  EXPECT_GT(problemScore(rich), kThinCeiling);
  EXPECT_LE(problemScore(dead), kThinCeiling);
  EXPECT_LE(problemScore(kingAlone), kThinCeiling);
  Judgement thin = withRest({2, 0, 0, 0, 5, BlockKind::kIncompleteBlock, false, false});
  thin.blackForceMates = 1;
  Judgement thinDead = thin;
  thinDead.deadWoodJudged = true;
  thinDead.deadWood.singles = {{{4, 4}, kKnight}};
  EXPECT_LT(problemScore(thinDead), problemScore(thin));
}

// A dual after one underpromotion alone is a by-line's blemish: it costs points and
// keeps the problem among the thin ones, but does not drop it below the dual-free ones
// as a dual in a main line does (a king move, a queen promotion, two dualled lines).
TEST(Score, ADualAfterOneUnderpromotionAloneIsABlemishNotADisqualification) {
  struct Case {
    const char* what;
    std::vector<std::pair<PieceCode, PieceCode>> dualled;  // mover and what it places
    bool inDualBand;
  };
  const Case cases[] = {
      {"bishop promotion", {{-kPawn, -kBishop}}, false},
      {"knight promotion", {{-kPawn, -kKnight}}, false},
      {"queen promotion", {{-kPawn, -kQueen}}, true},
      {"king move", {{-kKing, -kKing}}, true},
      {"two underpromotions", {{-kPawn, -kBishop}, {-kPawn, -kRook}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Judgement j = withRest({4, 1, 0, 0, 5, BlockKind::kIncompleteBlock, false, false});
    j.blackForceMates = 3;
    for (const auto& [mover, placed] : c.dualled) {
      BlackMoveLine line;
      line.move.move.mover = mover;
      line.move.move.placed = placed;
      line.dual = true;
      j.defences.push_back(line);
    }
    j.duals = static_cast<int>(c.dualled.size());
    Judgement clean = j;
    clean.duals = 0;
    for (BlackMoveLine& line : clean.defences) line.dual = false;
    const int score = problemScore(j);
    EXPECT_LT(score, problemScore(clean));
    if (c.inDualBand) {
      EXPECT_LE(score, kDualBandTop);
    } else {
      EXPECT_GE(score, kDualFreeBandBottom);
      EXPECT_LE(score, kThinCeiling);
    }
  }
}

// A threat problem whose every Black move lets the threat through has no variation at
// all: it ranks below one with a single defence, and says why. Block problems are judged
// without the flaw (their Black moves are all defences).
TEST(Score, AThreatProblemWithoutADefenceRanksBelowOneWithADefence) {
  Judgement none = withRest({0, 1, 1, 0, 8, BlockKind::kNone, true, false});
  none.kind = VerdictKind::kAnyKey;
  Judgement one = none;
  one.defences.emplace_back();
  one.variations = 1;
  EXPECT_LT(problemScore(none), problemScore(one));
  describeMeritsAndFlaws(none);
  describeMeritsAndFlaws(one);
  const auto named = [](const Judgement& j) {
    return std::find(j.flaws.begin(), j.flaws.end(), "no defence") != j.flaws.end();
  };
  EXPECT_TRUE(named(none));
  EXPECT_FALSE(named(one));
  Judgement block = none;
  block.kind = VerdictKind::kBlock;
  describeMeritsAndFlaws(block);
  EXPECT_FALSE(named(block));
}

// No single term decides: no weight reaches half the range.
TEST(Score, NoTermOutweighsHalfTheRange) {
  for (const ScoreWeight& w : scoreWeights()) EXPECT_LT(std::abs(w.points * w.countedUpTo), 50) << w.term;
}

// A theme's row of the score is named by the theme's words, as problemists write them.
TEST(Score, EveryTermIsNamedAndAThemesTermIsItsWords) {
  for (const ScoreWeight& w : scoreWeights()) ASSERT_NE(w.term, nullptr) << w.reason;
  for (const ThemeRow& row : themeTable()) {
    if (row.theme == Theme::kChangedMates) continue;  // weighed against the set play and a try apart
    EXPECT_STREQ(scoreWeights()[static_cast<int>(row.score)].term, row.words) << row.name;
  }
}

// The merit words carry their counts ("try", "2 tries"); their kinds do not, so
// problems with any number of tries are found under one kind.
TEST(Score, AMeritsKindIsTheSameWhateverItsCount) {
  std::vector<std::string> kindsOfOne;
  for (const int n : {1, 2, 7}) {
    Judgement j = withRest({n + 1, n, n, n, 6, BlockKind::kIncompleteBlock, false, false});
    describeMeritsAndFlaws(j);
    std::vector<std::string> kinds;
    for (const std::string& merit : j.merits) kinds.push_back(meritKind(merit));
    EXPECT_EQ(kinds, (std::vector<std::string>{"dual-free", "variations", "tries", "changed mates", "model mates",
                                               "miniature"}))
        << n;
    EXPECT_NE(std::find(j.merits.begin(), j.merits.end(), n == 1 ? "try" : std::to_string(n) + " tries"),
              j.merits.end())
        << n;
  }
  // A word with no count is its own kind; a count alone makes no kind.
  for (const char* word : {"flight-giving key", "complete block", "Meredith", "tries", "2 flights", "x tries"})
    EXPECT_EQ(meritKind(word), word);
}

}  // namespace
}  // namespace twomover
