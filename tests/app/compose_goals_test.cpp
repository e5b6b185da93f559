// Quality goals of `twomover compose`: every kept problem meets them when judged
// again by `solve --json`, the misses are counted, and only kept problems fix the key piece.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/cli.h"
#include "app/command_runner.h"
#include "composer/store_floor.h"
#include "quality/dead_wood.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

using testing::CommandRun;
using testing::TempDir;
using nlohmann::json;

CommandRun run(const std::vector<std::string>& args, const std::string& input = "") {
  return testing::runCommand(args, input);
}

// Knight, bishop and queen against the bare king: many sound problems a second.
const char* kQuickSettings = "0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n";
// The defaults of old: a pawn on the seventh rank gives promotion keys, and some seeds a king key first.
const char* kPawnOnSeventh = "1\n1\n1\n1\n0\n1\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n";
// Queen, rook, knight and bishop against two pawns, three defences: problems of 8 men and more.
const char* kCrowded = "0\n1\n1\n1\n1\n2\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n3\n";

// The problems a compose run printed, judged again: one JSON object each.
std::vector<json> rejudge(const std::string& printed, int minDefences) {
  std::istringstream lines(printed);
  std::string line, fens;
  while (std::getline(lines, line)) fens += line.substr(0, line.find(" 1.")) + "\n";
  const CommandRun judged = run({"solve", "--json", "--min-defences", std::to_string(minDefences)}, fens);
  EXPECT_EQ(judged.status, kExitOk) << judged.err;
  std::vector<json> result;
  std::istringstream verdicts(judged.out);
  while (std::getline(verdicts, line)) result.push_back(json::parse(line));
  return result;
}

CommandRun compose(const TempDir& dir, std::uint64_t seed, int problems, const std::vector<std::string>& goals,
                   int jobs = 1) {
  std::vector<std::string> args = {"compose", "--headless",  "--no-pause", "--dir", dir.path().string(), "--seed",
                                   std::to_string(seed), "--problems", std::to_string(problems), "--jobs",
                                   std::to_string(jobs)};
  args.insert(args.end(), goals.begin(), goals.end());
  return run(args);
}

// The settings file created on first use, with the goals most asked for: the first
// problems come within seconds, and the same seed gives the same collection.
TEST(ComposeGoals, DualFreeWithoutPromotionKeysOnTheDefaultSettings) {
  TempDir a, b;
  std::string printed;
  for (const TempDir* d : {&a, &b}) {
    const CommandRun r = compose(*d, 2, 3, {"--dual-free", "--no-promotion-key"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_NE(r.err.find("created it with default settings"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("3 problems kept of 3 sound"), std::string::npos) << r.err;
    printed = r.out;
  }
  EXPECT_EQ(a.read("sadachi.pos"), b.read("sadachi.pos"));
  const std::vector<json> judged = rejudge(printed, 2);
  ASSERT_EQ(judged.size(), 3u);
  for (const json& j : judged) {
    ASSERT_TRUE(j.contains("analysis")) << j;
    const json& a = j["analysis"];
    EXPECT_EQ(j["keyCount"], 1) << j["fen"];
    EXPECT_TRUE(a["dualFree"]) << j["fen"];
    EXPECT_FALSE(a["promotionKey"]) << j["fen"];
  }
}

// Each goal on settings where it is reached in a second or so, with a seed whose
// first sound problems miss it: the misses are counted, and what is kept meets it.
struct GoalCase {
  std::vector<std::string> goal;
  const char* settings;
  int minDefences;
  std::uint64_t seed;
  std::function<bool(const json&)> meets;
};

class EachGoal : public ::testing::TestWithParam<GoalCase> {};

TEST_P(EachGoal, KeepsOnlyProblemsThatMeetIt) {
  const GoalCase& c = GetParam();
  TempDir d;
  d.write("set_figure.txt", c.settings);
  const CommandRun r = compose(d, c.seed, 2, c.goal);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // "5 sound problems missed a goal and were not stored (--dual-free: 5)"
  const std::string counted = c.goal.front() + (c.goal.size() > 1 ? " " + c.goal[1] : "") + ": ";
  EXPECT_NE(r.err.find(" not stored (" + counted), std::string::npos) << r.err;
  const std::vector<json> judged = rejudge(r.out, c.minDefences);
  ASSERT_EQ(judged.size(), 2u) << r.out;
  for (const json& j : judged) {
    EXPECT_EQ(j["keyCount"], 1) << j["fen"];
    ASSERT_TRUE(j.contains("analysis")) << j;
    EXPECT_TRUE(c.meets(j["analysis"])) << j["analysis"].dump();
    EXPECT_EQ(j["keyPiece"], judged.front()["keyPiece"]) << "one key piece for the run";
  }
}

INSTANTIATE_TEST_SUITE_P(
    ComposeGoals, EachGoal,
    ::testing::Values(
        GoalCase{{"--min-score", "50"}, kQuickSettings, 2, 42, [](const json& a) { return a["score"] >= 50; }},
        GoalCase{{"--dual-free"}, kQuickSettings, 2, 42, [](const json& a) { return a["duals"] == 0; }},
        GoalCase{{"--no-promotion-key"}, kPawnOnSeventh, 2, 2026, [](const json& a) { return !a["promotionKey"]; }},
        GoalCase{{"--no-king-key"}, kPawnOnSeventh, 2, 2027, [](const json& a) { return !a["kingKey"]; }},
        GoalCase{{"--flight-giving"}, kQuickSettings, 2, 42,
                 [](const json& a) { return a["flightGivingKey"] && a["flightsAfter"] > a["flightsBefore"]; }},
        GoalCase{{"--min-variations", "3"}, kQuickSettings, 2, 42,
                 [](const json& a) { return a["variations"] >= 3; }},
        GoalCase{{"--min-tries", "5"}, kQuickSettings, 2, 42, [](const json& a) { return a["tries"].size() >= 5; }},
        GoalCase{{"--model-mates", "2"}, kQuickSettings, 2, 42, [](const json& a) { return a["modelMates"] >= 2; }},
        GoalCase{{"--miniature"}, kCrowded, 3, 42, [](const json& a) { return a["men"] <= 7 && a["miniature"]; }}),
    [](const ::testing::TestParamInfo<GoalCase>& info) {
      std::string name;
      for (const char ch : info.param.goal.front())
        if (ch != '-') name += ch;
      return name;
    });

// With any key piece allowed, a sound problem that misses a goal does not decide the
// piece: this seed's first sound problem has a king key, which a plain run keeps.
TEST(ComposeGoals, OnlyAKeptProblemFixesTheKeyPiece) {
  constexpr int kKingPiece = 100;
  TempDir plain;
  plain.write("set_figure.txt", kPawnOnSeventh);
  const CommandRun first = compose(plain, 2027, 1, {});
  ASSERT_EQ(first.status, kExitOk) << first.err;
  ASSERT_EQ(rejudge(first.out, 2).at(0)["keyPiece"], kKingPiece);

  for (const int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    TempDir d;
    d.write("set_figure.txt", kPawnOnSeventh);
    const CommandRun r = compose(d, 2027, 3, {"--no-king-key"}, jobs);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const std::vector<json> judged = rejudge(r.out, 2);
    ASSERT_EQ(judged.size(), 3u) << r.out;
    for (const json& j : judged) {
      EXPECT_NE(j["keyPiece"], kKingPiece) << j["fen"];
      EXPECT_EQ(j["keyPiece"], judged.front()["keyPiece"]) << j["fen"];
    }
  }
}

// Without goals nothing is judged and a seed composes what it always did: these are
// the problems this seed gave before the goals existed.
TEST(ComposeGoals, WithoutGoalsTheSameSeedComposesAsBefore) {
  TempDir d;
  d.write("set_figure.txt", kQuickSettings);
  const CommandRun r = compose(d, 42, 3, {});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "8/K7/5B2/8/8/6k1/3N4/7Q w - - 0 1 1.Qf1!\n"
            "8/1k4K1/8/1N6/5Q2/6B1/8/8 w - - 0 1 1.Qd6!\n"
            "8/8/3N4/K7/5k2/8/8/4B2Q w - - 0 1 1.Qd5!\n");
  EXPECT_NE(r.err.find("3 problems kept of 3 sound"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("missed a goal"), std::string::npos) << r.err;
}

// The search toward a theme: White queen, rook, bishop and knight against a Black bishop
// and pawn (a pawn's promotion choices are no black correction); the problem kept shows
// black correction when judged again. A few CPU seconds: `ctest -L slow`.
TEST(ComposeGoals, DISABLED_ImproveTowardBlackCorrection) {
  TempDir d;
  // A Black bishop to correct with: a pawn's promotions are no black correction.
  d.write("set_figure.txt", "0\n1\n1\n1\n1\n1\n0\n1\n0\n0\n60\n0\n7\nлюбая\n100000\n2\n");
  const CommandRun r = compose(d, 5, 1, {"--improve", "--theme", "black correction"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::vector<json> judged = rejudge(r.out, 2);
  ASSERT_EQ(judged.size(), 1u) << r.out << r.err;
  for (const json& j : judged) {
    EXPECT_EQ(j["keyCount"], 1) << j["fen"];
    ASSERT_TRUE(j.contains("analysis")) << j;
    EXPECT_NE(j["analysis"]["themes"].dump().find("black correction"), std::string::npos) << j["analysis"].dump();
  }
}

// A short seeded run toward a motif with the self-block example: the search finds one
// within its first start, and the same seed stores the same problem.
TEST(ComposeGoals, ASeededThemeSearchStoresAProblemShowingTheMotif) {
  const std::string examples = std::string(TWOMOVER_TEST_DATA) + "/../../examples/themes/";
  std::ifstream in(examples + "self-block/set_figure.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream settings;
  settings << in.rdbuf();
  std::string printed[2];
  for (std::string& out : printed) {
    TempDir d;
    d.write("set_figure.txt", settings.str());
    const CommandRun r = compose(d, 3, 1, {"--improve", "--any-key-piece", "--theme", "self-block"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    out = r.out;
  }
  EXPECT_EQ(printed[0], printed[1]);
  const std::vector<json> judged = rejudge(printed[0], 2);
  ASSERT_EQ(judged.size(), 1u) << printed[0];
  EXPECT_EQ(judged[0]["keyCount"], 1);
  EXPECT_NE(judged[0]["analysis"]["defences"].dump().find("self-block"), std::string::npos) << judged[0].dump();
}

// The example settings for themes, each with the goals the README runs it with: the
// settings are valid and the goals possible with them (a run is refused otherwise).
TEST(ComposeGoals, ThemeExamplesTakeTheirGoals) {
  const std::string examples = std::string(TWOMOVER_TEST_DATA) + "/../../examples/themes/";
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"black-correction", {"--improve", "--any-key-piece", "--theme", "black correction"}},
      {"self-block", {"--improve", "--any-key-piece", "--theme", "self-block", "--min-black-defences", "3"}},
      {"grimshaw", {"--threats", "--improve", "--any-key-piece", "--theme", "grimshaw"}},
      {"grimshaw", {"--improve", "--any-key-piece", "--theme", "grimshaw"}},
      {"fleck", {"--threats", "--improve", "--any-key-piece", "--theme", "fleck"}},
      {"novotny", {"--threats", "--improve", "--any-key-piece", "--theme", "novotny"}},
      {"half-pin", {"--threats", "--improve", "--any-key-piece", "--theme", "half-pin"}},
      {"dombrovskis", {"--threats", "--improve", "--any-key-piece", "--theme", "dombrovskis"}},
      {"le-grand", {"--threats", "--improve", "--any-key-piece", "--theme", "le grand"}},
      {"reciprocal-change", {"--improve", "--any-key-piece", "--theme", "reciprocal change"}},
      {"cyclic-change", {"--improve", "--any-key-piece", "--theme", "cyclic change"}},
  };
  for (const auto& [folder, goals] : cases) {
    SCOPED_TRACE(folder);
    std::ifstream in(examples + folder + "/set_figure.txt", std::ios::binary);
    ASSERT_TRUE(in) << examples + folder;
    std::stringstream settings;
    settings << in.rdbuf();
    TempDir d;
    d.write("set_figure.txt", settings.str());
    // One short search each: the run must start, not find.
    std::vector<std::string> args = {"compose", "--headless", "--no-pause", "--dir", d.path().string(), "--positions",
                                     "2", "--budget", "50"};
    args.insert(args.end(), goals.begin(), goals.end());
    const CommandRun r = run(args);
    EXPECT_EQ(r.status, kExitOk) << r.err;
    // Read plainly, and made for long runs: even at 100,000 positions a second, the
    // ten-second pauses take at most a hundredth of the time.
    const CommandRun shown = run({"settings", "--dir", d.path().string(), "--json"});
    const json j = json::parse(shown.out);
    EXPECT_EQ(j["notes"], json::array());
    EXPECT_GE(j["pauseInterval"].get<std::int64_t>(), 100'000 * 10 * 100);
  }
}

TEST(ComposeGoals, BadGoalsAreRefusedBeforeComposing) {
  struct Case {
    std::vector<std::string> args;
    const char* settings;
    const char* message;
  };
  const char* kingKeys = "0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nкороль\n100000\n2\n";
  const Case cases[] = {
      {{"--min-score", "101"}, kQuickSettings, "--min-score"},
      {{"--min-variations", "-1"}, kQuickSettings, "--min-variations"},
      {{"--model-mates", "two"}, kQuickSettings, "--model-mates"},
      {{"--no-king-key"}, kingKeys, "king keys"},
      // A name that is no theme or motif, with the names there are.
      {{"--theme", "grimshow"}, kQuickSettings, "\"grimshow\" is no theme or motif; the names are: black correction,"},
      {{"--theme", "grimshaw", "--theme", "flight"}, kQuickSettings, "self-block"},
      // Black with the king alone has no force, no man to block or interfere.
      {{"--min-black-defences", "1"}, kQuickSettings, "no man but the king"},
      {{"--no-lone-king"}, kQuickSettings, "no man but the king"},
      {{"--theme", "black correction"}, kQuickSettings, "needs a Black man"},
      // One Black pawn: no pair of Black line pieces, no two men to half-pin.
      {{"--theme", "grimshaw"}, kPawnOnSeventh, "--theme grimshaw refuses every problem: it needs a Black rook"},
      {{"--theme", "half-pin"}, kPawnOnSeventh, "two Black men"},
      // A pawn defends by a step, never as a piece.
      {{"--min-piece-force", "1"}, kPawnOnSeventh, "--min-piece-force 1 refuses every problem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    TempDir d;
    d.write("set_figure.txt", c.settings);
    std::vector<std::string> args = {"compose", "--headless", "--dir", d.path().string(), "--positions", "100"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandRun r = run(args);
    EXPECT_EQ(r.status, kExitBadInput);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // Refused before anything is written.
    EXPECT_FALSE(std::filesystem::exists(d / "sadachi.pos"));
    EXPECT_FALSE(std::filesystem::exists(d / ".sadachi.pos.lock"));
  }
}

}  // namespace
}  // namespace twomover

namespace twomover {
namespace {

// White queen, rook, bishop, two knights and a pawn against rook, bishop, knight and two
// pawns: the material where the search, left to the score, stored lone kings in effect,
// king keys and men kept for nothing. What it stores now, judged again: sound, no
// dead wood, dual-free, no king key, two different mates after Black men's defences.
TEST(ComposeGoals, ImproveStoresOnlyWhatTheFloorAllows) {
  testing::TempDir d;
  d.write("set_figure.txt", "1\n2\n1\n1\n1\n2\n1\n1\n1\n0\n60\n1\n6\nлюбая\n10000000\n2\n");
  const testing::CommandRun r = testing::runCommand(
      {"compose", "--headless", "--no-pause", "--dir", d.path().string(), "--improve", "--problems", "2", "--seed", "2"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  std::istringstream lines(r.out);
  int stored = 0;
  for (std::string line; std::getline(lines, line); ++stored) {
    const std::string fen = line.substr(0, line.find(" 1."));
    auto s = testing::newState();
    s->board = parseFen(fen);
    s->minDefences = 2;
    const Judgement j = judgePosition(*s);
    ASSERT_TRUE(j.sound) << fen;
    EXPECT_EQ(j.duals, 0) << fen;
    EXPECT_FALSE(j.kingKey) << fen;
    EXPECT_GE(j.blackForceMates, kFloorBlackForce) << fen;
    EXPECT_GE(j.blackForceDefences, kFloorBlackForce) << fen;
    EXPECT_TRUE(findDeadWood(*s, j, JudgeOptions{}).empty()) << fen;
  }
  EXPECT_EQ(stored, 2) << r.err;
}

}  // namespace
}  // namespace twomover

namespace twomover {
namespace {

// Composers side by side count the misses of the floor as one composer does.
TEST(ComposeGoals, ComposersSideBySideCountTheFloorsMisses) {
  testing::TempDir d;
  d.write("set_figure.txt", "1\n2\n1\n1\n1\n2\n1\n1\n1\n0\n60\n1\n6\nлюбая\n10000000\n2\n");
  const testing::CommandRun r = testing::runCommand({"compose", "--headless", "--no-pause", "--dir",
                                                     d.path().string(), "--improve", "--jobs", "2", "--problems", "1",
                                                     "--seed", "2"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find("--min-black-force 2: "), std::string::npos) << r.err;
}

}  // namespace
}  // namespace twomover
