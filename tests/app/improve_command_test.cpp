#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/cli.h"
#include "app/command_runner.h"
#include "composer/improve.h"
#include "composer/store_floor.h"
#include "files/settings.h"
#include "library/solution_text.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "solver/solver.h"
#include "test_support.h"

namespace twomover {
namespace {

using testing::CommandRun;
using testing::runCommand;

// The thin problem of the README: two variations.
constexpr const char* kThin = "8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1";

// Two White pawns, a knight, a bishop, a rook and a queen against two pawns, a knight
// and a bishop; any key piece; at least two defences.
constexpr const char* kRichSettings = "2\n1\n1\n1\n1\n2\n1\n1\n0\n0\n60\n1\n7\nлюбая\n10000000\n2\n";

// A Grimshaw defended against a threat: 1.Qh7! (2.Bd5#).
constexpr const char* kGrimshawThreat = "B7/8/r3k3/8/b3NK2/8/3R3Q/8 w - - 0 1";

Judgement judged(const std::string& fen) {
  auto s = testing::newState();
  s->board = parseFen(fen);
  s->minDefences = 2;
  return judgePosition(*s);
}

TEST(ImproveCommand, GivesTheThinProblemAHigherScore) {
  testing::TempDir dir;
  dir.write("set_figure.txt", kRichSettings);
  const CommandRun r =
      runCommand({"improve", kThin, "--dir", dir.path().string(), "--seed", "8", "--budget", "30000"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::string fen = r.out.substr(0, r.out.find('\n'));
  const Judgement before = judged(kThin), after = judged(fen);
  EXPECT_TRUE(after.sound) << fen;
  EXPECT_GT(after.score, before.score) << r.out;
  EXPECT_NE(r.out.find("improved: score " + std::to_string(before.score) + " -> " + std::to_string(after.score)),
            std::string::npos)
      << r.out;
  // The analysis of the result follows.
  EXPECT_NE(r.out.find(solutionText(after, parseFen(fen), SolutionStyle::terminal())), std::string::npos) << r.out;
  // Within the settings' counts.
  auto s = testing::composerWith("8/8/8/8/8/8/8/8");
  s->search.board = parseFen(fen);
  s->settings = parseMaterialSettings(kRichSettings);
  EXPECT_TRUE(fitForComposing(*s, configuredMaterial(s->settings))) << fen;
}

// Toward a motif the search may pass through positions that are not sound: the thin
// problem, whose Black pawn blocks nothing, comes back with a self-block, the same for
// the same seed.
TEST(ImproveCommand, TowardAMotifThroughUnsoundPositions) {
  std::string printed[2];
  for (std::string& out : printed) {
    testing::TempDir dir;
    dir.write("set_figure.txt", kRichSettings);
    const CommandRun r = runCommand(
        {"improve", kThin, "--dir", dir.path().string(), "--seed", "1", "--budget", "3000", "--theme", "self-block"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    out = r.out;
  }
  EXPECT_EQ(printed[0], printed[1]);
  EXPECT_NE(printed[0].find("goals met (--theme self-block)"), std::string::npos) << printed[0];
  const std::string fen = printed[0].substr(0, printed[0].find('\n'));
  const Judgement after = judged(fen);
  ASSERT_TRUE(after.sound) << fen;
  bool selfBlock = false;
  for (const BlackMoveLine& line : after.defences)
    for (const MateLine& mate : line.mates) selfBlock = selfBlock || mate.motifs.has(Motif::kSelfBlock);
  EXPECT_TRUE(selfBlock) << printed[0];
}

TEST(ImproveCommand, RefusesWhatCannotBeImproved) {
  testing::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"improve", "8/8/8/8/8/8/8/8"}, "bad FEN"},
      {{"improve", "8/8/p7/1k6/3B4/2K5/8/8 w - - 0 1"}, "not a sound problem"},
      {{"improve", "k7/8/1Q6/8/8/8/8/7K w - - 0 1"}, "not a sound problem"},
      {{"improve", kThin, "--budget", "0"}, "--budget"},
      {{"improve", kThin, "--dir", dir.path().string()}, "does not exist"},
      {{"compose", "--headless", "--budget", "10"}, "--improve"},
      // A threat problem without --threats is told what to add; a block problem with it
      // has no threat to keep.
      {{"improve", kGrimshawThreat}, "it is a sound threat problem: add --threats"},
      {{"improve", "--threats", kThin}, "not a sound threat problem"},
      {{"improve", kThin, "--theme", "fleck"}, "it is a theme of threat play (add --threats)"},
      // Goals no problem within the material can meet are refused at the start, as
      // compose refuses them.
      {{"improve", kThin, "--theme", "grimshaw"},
       "--theme grimshaw refuses every problem: it needs a Black rook (or queen) and a Black bishop (or queen), "
       "and the default set_figure.txt does not give them"},
      {{"improve", kThin, "--model-mates", "1000"}, "--model-mates 1000 refuses every problem"},
      // The king in check is named, as solve names it; men no game reaches are refused.
      {{"improve", "k7/8/8/8/8/8/8/R6K w - - 0 1"}, "the Black king is in check, so it cannot be White's move"},
      {{"improve", "k7/8/8/8/8/8/8/K1r5 w - - 0 1"}, "the White king is in check"},
      {{"improve", "k7/8/8/8/8/P7/PPPPPPPP/K7 w - - 0 1"}, "illegal position: 9 White pawns"},
  };
  for (const Case& c : cases) {
    const CommandRun r = runCommand(c.args);
    EXPECT_EQ(r.status, kExitBadInput) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// improve --threats keeps a threat problem a sound threat two-mover with a quiet
// threatening key, and never trades it for a lower score.
TEST(ImproveCommand, KeepsAThreatProblemOneAndItsScore) {
  testing::TempDir dir;
  dir.write("set_figure.txt", kRichSettings);
  const CommandRun r = runCommand(
      {"improve", "--threats", kGrimshawThreat, "--dir", dir.path().string(), "--seed", "3", "--budget", "3000"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::string fen = r.out.substr(0, r.out.find('\n'));
  auto s = testing::newState();
  const auto threatJudged = [&](const std::string& f) {
    s->board = parseFen(f);
    return judgePosition(*s, JudgeOptions{.kind = VerdictKind::kAnyKey});
  };
  const Judgement before = threatJudged(kGrimshawThreat), after = threatJudged(fen);
  ASSERT_TRUE(after.sound) << fen << ": " << after.verdict;
  EXPECT_FALSE(after.threats.empty()) << fen;
  for (const std::string& flaw : after.flaws) {
    EXPECT_NE(flaw, "checking key") << fen;
    EXPECT_NE(flaw, "capturing key") << fen;
  }
  EXPECT_GE(after.score, before.score) << r.out;
  EXPECT_NE(r.out.find("threat: 2."), std::string::npos) << r.out;
}

// A headless run with --improve says on its progress line how the search did.
TEST(ImproveCommand, ComposeShowsHowManyWereImproved) {
  testing::TempDir dir;
  dir.write("set_figure.txt", kRichSettings);
  const CommandRun r = runCommand({"compose", "--headless", "--dir", dir.path().string(), "--improve", "--budget",
                                   "300", "--problems", "2", "--seed", "5", "--no-pause"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find(" improved (score +"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 problems"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace twomover

namespace twomover {
namespace {

// What compose --improve stores with goals, re-judged by solve --json: sound, within
// the settings' counts, meeting the goals and the floor (no king key, different mates
// after Black men's defences); the same seed stores the same collection.
TEST(ImproveCommand, ImprovedProblemsMeetTheGoalsTheSameForTheSameSeed) {
  std::string files[2];
  for (std::string& file : files) {
    testing::TempDir dir;
    dir.write("set_figure.txt", kRichSettings);
    const testing::CommandRun r = testing::runCommand(
        {"compose", "--headless", "--dir", dir.path().string(), "--improve", "--dual-free", "--no-promotion-key",
         "--min-variations", "3", "--problems", "2", "--seed", "5", "--no-pause"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> fens;
    while (std::getline(lines, line)) fens.push_back(line.substr(0, line.find(" 1.")));
    ASSERT_EQ(fens.size(), 2u) << r.out;
    std::vector<std::string> args = {"solve", "--json", "--min-defences", "2"};
    args.insert(args.end(), fens.begin(), fens.end());
    const testing::CommandRun solved = testing::runCommand(args);
    ASSERT_EQ(solved.status, kExitOk) << solved.err;
    std::istringstream json(solved.out);
    for (const std::string& fen : fens) {
      ASSERT_TRUE(std::getline(json, line));
      const auto j = nlohmann::json::parse(line);
      EXPECT_EQ(j["keyCount"], 1) << fen;
      EXPECT_EQ(j["analysis"]["kingKey"], false) << fen;
      EXPECT_GE(judged(fen).blackForceMates, kFloorBlackForce) << fen;
      EXPECT_EQ(j["analysis"]["duals"], 0) << fen;
      EXPECT_EQ(j["analysis"]["promotionKey"], false) << fen;
      EXPECT_GE(j["analysis"]["variations"], 3) << fen;
      auto s = testing::composerWith("8/8/8/8/8/8/8/8");
      s->search.board = parseFen(fen);
      s->settings = parseMaterialSettings(kRichSettings);
      EXPECT_TRUE(fitForComposing(*s, configuredMaterial(s->settings))) << fen;
    }
    file = dir.read("sadachi.pos");
  }
  EXPECT_EQ(files[0], files[1]);
}

// improve with goals climbs toward them: the thin problem (a king key, two variations)
// becomes one with three dual-free variations and no promotion key.
TEST(ImproveCommand, ClimbsTowardTheGoalsGiven) {
  testing::TempDir dir;
  dir.write("set_figure.txt", kRichSettings);
  const CommandRun r = runCommand({"improve", kThin, "--dir", dir.path().string(), "--seed", "1", "--budget", "20000",
                                   "--dual-free", "--no-promotion-key", "--min-variations", "3"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::string fen = r.out.substr(0, r.out.find('\n'));
  const Judgement after = judged(fen);
  EXPECT_TRUE(after.sound) << fen;
  EXPECT_TRUE(after.dualFree()) << r.out;
  EXPECT_FALSE(after.promotionKey) << r.out;
  EXPECT_GE(after.variations, 3) << r.out;
  EXPECT_NE(r.out.find("goals met (--dual-free --no-promotion-key --min-variations 3); score " +
                       std::to_string(judged(kThin).score) + " -> " + std::to_string(after.score)),
            std::string::npos)
      << r.out;
  // The README shows this very run: its command, then what it prints.
  std::ifstream in(std::string(TWOMOVER_TEST_DATA) + "/../../README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string shown = "$ twomover improve \"" + std::string(kThin) +
                            "\" --dir rich --seed 1 --budget 20000 --dual-free --no-promotion-key --min-variations 3\n" +
                            r.out.substr(0, r.out.find("\n\n") + 1);
  EXPECT_NE(readme.str().find(shown), std::string::npos) << shown;
}

}  // namespace
}  // namespace twomover
