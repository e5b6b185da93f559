// twomover export --format html: the booklet of the selected problems, written safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/cli.h"
#include "app/command_runner.h"
#include "library/booklet_html.h"
#include "test_support.h"

namespace twomover {
namespace {

using testing::CommandRun;
using testing::runCommand;

const std::filesystem::path kFixture = std::filesystem::path(TWOMOVER_TEST_DATA) / "browse";

std::vector<int> articleNumbers(const std::string& html) {
  std::vector<int> numbers;
  const std::string mark = "<article class=\"problem\" id=\"p";
  for (std::size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1))
    numbers.push_back(std::stoi(html.substr(at + mark.size())));
  return numbers;
}

TEST(BookletExport, WritesTheSelectedProblemsBestFirst) {
  testing::TempDir dir;
  const std::vector<JudgedProblem> all = judgeLibrary(readLibrary(kFixture).problems);
  Selection selection;
  selection.order = LibraryOrder::kScore;
  selection.minScore = 30;
  selection.top = 4;
  selection.soundOnly = true;
  const std::vector<JudgedProblem> chosen = selectProblems(all, selection);
  ASSERT_EQ(chosen.size(), 4u) << "the fixture has problems scoring 30 or more";

  const CommandRun r = runCommand({"export", "--format", "html", "--dir", kFixture.string(), "--min-score", "30",
                                   "--sort", "score", "--top", "4", "-o", (dir / "booklet.html").string()});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::string html = dir.read("booklet.html");
  EXPECT_EQ(html, bookletHtml(chosen, {"Mate in two", "sadachi.pos"}));
  std::vector<int> expected;
  for (const JudgedProblem& p : chosen) expected.push_back(p.problem.number);
  EXPECT_EQ(articleNumbers(html), expected);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"booklet.html"});

  // Sorted by score without a cut: every problem, best first.
  const CommandRun sorted = runCommand({"export", "--format", "html", "--dir", kFixture.string(), "--sort", "score"});
  ASSERT_EQ(sorted.status, kExitOk) << sorted.err;
  std::vector<int> scores;
  for (const int number : articleNumbers(sorted.out))
    for (const JudgedProblem& p : all)
      if (p.problem.number == number) scores.push_back(p.judgement.score);
  EXPECT_EQ(scores.size(), all.size());
  EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend()));
}

}  // namespace
}  // namespace twomover
