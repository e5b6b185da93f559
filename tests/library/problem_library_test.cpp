#include "library/problem_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "library/solution_text.h"
#include "library_fixture.h"
#include "quality/score.h"

namespace twomover {
namespace {

TEST(ReadLibrary, ReadsEveryPositionAndNamesWhatIsLeftOut) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  // Two White kings, and Black in check with White to move.
  std::string bytes = dir.read("sadachi.pos");
  bytes += formatProblemRecord(parsePlacement("4k3/8/8/8/8/8/8/3KK3"), "Computer") + "\r\n";
  bytes += formatProblemRecord(parsePlacement("4k3/8/8/8/8/8/8/R3K3"), "Computer") + "\r\n";
  bytes += formatProblemRecord(parsePlacement("4k3/8/8/8/8/8/4R3/4K3"), "Computer") + "\r\n";
  dir.write("sadachi.pos", bytes);
  const Library library = readLibrary(dir.path());
  std::vector<std::int32_t> numbers;
  for (const LibraryProblem& p : library.problems) numbers.push_back(p.number);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4, 6, 7, 8, 10}));
  EXPECT_EQ(placementOf(library.problems[4].board), testing::fixtureProblems()[4].placement);
  ASSERT_EQ(library.warnings.size(), 3u);
  const std::string file = (dir.path() / "sadachi.pos").string();
  EXPECT_EQ(library.warnings[0], file + " record 5: square field 1 (a8) holds \"?????\", not a piece code; left out");
  EXPECT_EQ(library.warnings[1].substr(0, file.size() + 11), file + " record 9: ");
  EXPECT_EQ(library.warnings[2], file + " record 11: the Black king is in check, so it cannot be White's move; left out");
}

TEST(ReadLibrary, ReadsOnly) {
  testing::TempDir dir;
  EXPECT_THROW(readLibrary(dir.path()), LibraryInputError);
  EXPECT_TRUE(dir.names().empty());
  EXPECT_THROW(readLibrary(dir.path() / "missing"), LibraryInputError);
}

TEST(SelectProblems, SortsByScoreBestFirstAndKeepsTheTop) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  const std::vector<JudgedProblem> judged = judgeLibrary(readLibrary(dir.path()).problems);
  ASSERT_EQ(judged.size(), 7u);
  for (const JudgedProblem& p : judged)
    EXPECT_EQ(p.judgement.sound, p.problem.number != 4) << p.problem.number;

  Selection best;
  best.order = LibraryOrder::kScore;
  best.top = 3;
  const std::vector<JudgedProblem> top = selectProblems(judged, best);
  ASSERT_EQ(top.size(), 3u);
  for (const JudgedProblem& p : judged) {
    const bool inTop = std::any_of(top.begin(), top.end(), [&](const auto& t) { return t.problem.number == p.problem.number; });
    if (!inTop) {
      EXPECT_LE(p.judgement.score, top.back().judgement.score) << p.problem.number;
    }
  }
  EXPECT_GE(top[0].judgement.score, top[1].judgement.score);
  EXPECT_GE(top[1].judgement.score, top[2].judgement.score);

  Selection atLeast;
  atLeast.minScore = top[1].judgement.score;
  atLeast.soundOnly = true;
  for (const JudgedProblem& p : selectProblems(judged, atLeast)) {
    EXPECT_GE(p.judgement.score, top[1].judgement.score);
    EXPECT_TRUE(p.judgement.sound);
  }
}

// Streaming hands on the problems selectProblems keeps, in its order, each judged
// as judgeLibrary judges it; every problem is seen once by the progress, in file order.
TEST(ForEachSelected, HandsOnWhatSelectProblemsKeepsInItsOrder) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  const std::vector<LibraryProblem> problems = readLibrary(dir.path()).problems;
  const std::vector<JudgedProblem> judged = judgeLibrary(problems);
  std::vector<Selection> selections(5);
  selections[1].order = LibraryOrder::kScore;
  selections[2].order = LibraryOrder::kScore;
  selections[2].top = 3;
  selections[3].top = 2;
  selections[4].soundOnly = true;
  selections[4].minScore = 50;
  selections[4].order = LibraryOrder::kScore;
  for (const Selection& selection : selections) {
    std::vector<std::int32_t> expected, handed, seen;
    for (const JudgedProblem& p : selectProblems(judged, selection)) expected.push_back(p.problem.number);
    const std::size_t count = forEachSelected(
        problems, selection,
        [&](const JudgedProblem& p) {
          handed.push_back(p.problem.number);
          const auto same = std::find_if(judged.begin(), judged.end(),
                                         [&](const JudgedProblem& j) { return j.problem.number == p.problem.number; });
          EXPECT_EQ(p.judgement.score, same->judgement.score);
          EXPECT_EQ(p.judgement.verdict, same->judgement.verdict);
        },
        [&](const JudgedProblem& p, std::size_t done, std::size_t total) {
          seen.push_back(p.problem.number);
          EXPECT_EQ(done, seen.size());
          EXPECT_EQ(total, problems.size());
        });
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(count, expected.size());
    ASSERT_EQ(seen.size(), problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) EXPECT_EQ(seen[i], problems[i].number);
  }
}

// A merit kind keeps the problems with that merit in any count, sound or not.
TEST(SelectProblems, AMeritKindKeepsEveryCountOfIt) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  // Two more problems: one with a counted try, one with two (quiet tries that change
  // mates of the key, refuted by different moves).
  std::ifstream in(dir / "sadachi.pos", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  dir.write("sadachi.pos", bytes + formatProblemRecord(parsePlacement("8/5P2/8/8/5N2/1R5p/5k1K/2B5"), "Computer") +
                               "\r\n" + formatProblemRecord(parsePlacement("8/4N3/3R1B2/8/5kp1/8/4K3/8"), "Computer") +
                               "\r\n");
  const std::vector<JudgedProblem> judged = judgeLibrary(readLibrary(dir.path()).problems);
  std::vector<std::int32_t> withTries;
  std::set<std::size_t> counts;
  for (const JudgedProblem& p : judged)
    if (p.judgement.sound && countedTries(p.judgement) > 0) {
      withTries.push_back(p.problem.number);
      counts.insert(static_cast<std::size_t>(countedTries(p.judgement)));
    }
  ASSERT_GE(counts.size(), 2u) << "the fixture has tries in different counts";
  Selection tries;
  tries.meritKind = "tries";
  std::vector<std::int32_t> kept;
  for (const JudgedProblem& p : selectProblems(judged, tries)) kept.push_back(p.problem.number);
  EXPECT_EQ(kept, withTries);
}

// A theme keeps exactly the problems showing it; the others show none of it.
TEST(SelectProblems, AThemeKeepsTheProblemsShowingIt) {
  testing::TempDir dir;
  testing::writeThemedCollection(dir);
  const std::vector<JudgedProblem> judged = judgeLibrary(readLibrary(dir.path()).problems);
  const auto& fixture = testing::themedProblems();
  ASSERT_EQ(judged.size(), fixture.size());
  for (std::size_t i = 0; i < judged.size(); ++i)
    ASSERT_EQ(judged[i].judgement.themes, fixture[i].themes) << fixture[i].placement;
  for (const Theme theme : {Theme::kBlackCorrection, Theme::kChangedMates, Theme::kTransferredMate, Theme::kGrimshaw}) {
    std::vector<std::int32_t> showing, kept;
    for (const JudgedProblem& p : judged)
      if (std::count(p.judgement.themes.begin(), p.judgement.themes.end(), theme) == 1)
        showing.push_back(p.problem.number);
    Selection selection;
    selection.theme = theme;
    for (const JudgedProblem& p : selectProblems(judged, selection)) kept.push_back(p.problem.number);
    EXPECT_EQ(kept, showing) << themeName(theme);
  }
}

std::vector<std::string> namesOf(const std::vector<MoveFact>& moves) {
  std::vector<std::string> names;
  for (const MoveFact& m : moves) names.push_back(algebraic(m));
  return names;
}

// A stored problem that is no sound block problem is judged as any mate in two:
// its key, threats and defences (those that stop the threat) as hand-checked.
TEST(JudgeStoredProblem, AThreatProblemIsJudgedAsAnyMateInTwo) {
  testing::TempDir dir;
  testing::writeThreatCollection(dir);
  const std::vector<JudgedProblem> judged = judgeLibrary(readLibrary(dir.path()).problems);
  const auto& fixture = testing::threatProblems();
  ASSERT_EQ(judged.size(), fixture.size());
  for (std::size_t i = 0; i < judged.size(); ++i) {
    const testing::ThreatFixture& f = fixture[i];
    const Judgement& j = judged[i].judgement;
    SCOPED_TRACE(f.placement);
    ASSERT_TRUE(j.sound) << j.verdict;
    EXPECT_EQ(algebraic(j.key), f.key);
    EXPECT_EQ(namesOf(j.threats), std::vector<std::string>(f.threats.begin(), f.threats.end()));
    std::vector<std::string> defences;
    for (const BlackMoveLine& line : j.defences) defences.push_back(algebraic(line.move));
    EXPECT_EQ(defences, std::vector<std::string>(f.defences.begin(), f.defences.end()));
    // Only a position that is no sound block problem is judged as any mate in two.
    const bool block = std::string(f.placement) == testing::fixtureProblems()[1].placement;
    EXPECT_EQ(j.threatPlay(), !block);
    EXPECT_EQ(j.checkingKey, std::string(f.key).back() == '+');
  }
}

// Block problems, and positions sound in neither sense, are judged exactly as
// before: the block problem's judgement, word for word.
TEST(JudgeStoredProblem, ABlockProblemOrAnUnsoundPositionKeepsTheBlockJudgement) {
  std::vector<std::string> placements;
  for (const testing::FixtureProblem& p : testing::fixtureProblems()) placements.emplace_back(p.placement);
  // Two keys as any mate in two: 1.Re1 (2.Qc7#) and 1.Ra7+.
  placements.emplace_back("8/3k4/8/1N6/2Q3K1/8/8/R7");
  auto state = std::make_unique<SearchState>();
  for (const std::string& placement : placements) {
    SCOPED_TRACE(placement);
    const Board board = parsePlacement(placement);
    const Judgement stored = judgeStoredProblem(*state, board);
    EXPECT_EQ(state->board, board);
    state->board = board;
    state->minDefences = 0;
    const Judgement block = judgePosition(*state);
    EXPECT_FALSE(stored.threatPlay());
    EXPECT_EQ(stored.verdict, block.verdict);
    EXPECT_EQ(stored.score, block.score);
    EXPECT_EQ(solutionText(stored, board, SolutionStyle::terminal()),
              solutionText(block, board, SolutionStyle::terminal()));
  }
}

TEST(ThemeNames, AUserNamesAThemeByItsNameInAnyCase) {
  const struct {
    const char* name;
    std::optional<Theme> theme;
  } cases[] = {
      {"black correction", Theme::kBlackCorrection},
      {"Grimshaw", Theme::kGrimshaw},
      {"KING'S CROSS", Theme::kKingsCross},
      {"half-pin", Theme::kHalfPin},
      {"changed mates", Theme::kChangedMates},
      {"changed mate", std::nullopt},
      {"half pin", std::nullopt},
      {"grimshaw ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(themeNamed(c.name), c.theme) << c.name;
  const std::vector<std::string> names = themeNames();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kThemeCount));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(themeNamed(names[i]), static_cast<Theme>(i)) << names[i];
}

}  // namespace
}  // namespace twomover
