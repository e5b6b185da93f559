// twomover compose --threats: every problem stored, judged again by `solve --any-key
// --json`, is a sound threat two-mover whose key is quiet and threatens, with the
// settings' least number of defences in the threat sense, and meets the goals asked for.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "app/cli.h"
#include "app/command_runner.h"
#include "composer/threat_problem_checks.h"
#include "test_support.h"

namespace twomover {
namespace {

using nlohmann::json;
using testing::CommandRun;
using testing::TempDir;

CommandRun run(const std::vector<std::string>& args, const std::string& input = "") {
  return testing::runCommand(args, input);
}

// Queen, rook, bishop and knight against a Black knight and bishop, two defences:
// a few threat problems a second.
const char* kQuickThreats = "0\n1\n1\n1\n1\n0\n1\n1\n0\n0\n60\n1\n6\nлюбая\n100000\n2\n";
// A man of each kind for White; a pawn, a bishop and a rook for Black (what a Grimshaw needs).
const char* kRich = "1\n1\n1\n1\n1\n1\n0\n1\n1\n0\n60\n1\n6\nлюбая\n100000\n2\n";

struct Printed {
  std::string fen, key;  // "Qb1"
};

std::vector<Printed> printedProblems(const std::string& out) {
  std::vector<Printed> problems;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(" 1.");
    problems.push_back({line.substr(0, at), line.substr(at + 3, line.size() - at - 4)});
  }
  return problems;
}

// The printed problems, each judged by `solve --any-key --json` and by the reference,
// as sound threat two-movers with `minDefences`; their judgements for further checks.
std::vector<json> expectThreatProblems(const std::string& out, int minDefences) {
  std::vector<json> judged;
  for (const Printed& p : printedProblems(out)) {
    const CommandRun solved = run({"solve", "--any-key", "--json", p.fen});
    EXPECT_EQ(solved.status, kExitOk) << solved.err;
    const json j = json::parse(solved.out);
    EXPECT_EQ(j["keyCount"], 1) << p.fen;
    EXPECT_TRUE(j["shortMates"].empty()) << p.fen;
    EXPECT_EQ(j["key"], p.key) << p.fen;
    const json& a = j["analysis"];
    EXPECT_FALSE(a["checkingKey"].get<bool>()) << p.fen;
    EXPECT_FALSE(a["capturingKey"].get<bool>()) << p.fen;
    EXPECT_FALSE(a["threats"].empty()) << p.fen;
    EXPECT_GE(a["defences"].size(), static_cast<std::size_t>(minDefences)) << p.fen;
    EXPECT_EQ(testing::threatProblemFault(p.fen.substr(0, p.fen.find(' ')), minDefences, p.key), "") << p.fen;
    // No block problem: the plain verdict refuses a key that threatens.
    const CommandRun block = run({"solve", "--json", p.fen});
    EXPECT_NE(json::parse(block.out)["keyCount"], 1) << p.fen;
    judged.push_back(a);
  }
  return judged;
}

CommandRun composeThreats(const TempDir& dir, std::uint64_t seed, int problems, const std::vector<std::string>& more) {
  std::vector<std::string> args = {"compose", "--headless", "--no-pause", "--threats", "--dir", dir.path().string(),
                                   "--seed", std::to_string(seed), "--problems", std::to_string(problems)};
  args.insert(args.end(), more.begin(), more.end());
  return run(args);
}

TEST(ComposeThreats, SameSeedSameCollectionOfSoundThreatTwoMovers) {
  TempDir a, b;
  std::string printed;
  for (const TempDir* d : {&a, &b}) {
    d->write("set_figure.txt", kQuickThreats);
    const CommandRun r = composeThreats(*d, 5, 2, {});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    printed = r.out;
  }
  EXPECT_EQ(a.read("sadachi.pos"), b.read("sadachi.pos"));
  EXPECT_EQ(expectThreatProblems(printed, 2).size(), 2u);
}

// The goals and the improvement search judge a threat problem as one: its variations
// and duals among its defences in the threat sense, its motifs and themes in that play.
struct GoalCase {
  const char* name;
  std::vector<std::string> options;
  std::function<bool(const json& analysis)> meets;
};

class ThreatGoals : public ::testing::TestWithParam<GoalCase> {};

TEST_P(ThreatGoals, EveryStoredProblemMeetsThem) {
  const GoalCase& c = GetParam();
  TempDir d;
  d.write("set_figure.txt", kQuickThreats);
  const CommandRun r = composeThreats(d, 9, 2, c.options);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::vector<json> judged = expectThreatProblems(r.out, 2);
  EXPECT_EQ(judged.size(), 2u);
  for (const json& a : judged) EXPECT_TRUE(c.meets(a)) << a.dump();
}

bool showsMotif(const json& a, const std::string& motif) {
  for (const json& defence : a["defences"])
    for (const auto& [mate, motifs] : defence["motifs"].items())
      for (const json& name : motifs)
        if (name == motif) return true;
  return false;
}

const GoalCase kGoalCases[] = {
    {"variations_and_dual_free", {"--min-variations", "2", "--dual-free"},
     [](const json& a) { return a["variations"] >= 2 && a["dualFree"].get<bool>(); }},
    {"improve", {"--improve", "--budget", "300"}, [](const json& a) { return a["sound"].get<bool>(); }},
    {"improve_toward_self_block", {"--improve", "--theme", "self-block"},
     [](const json& a) { return showsMotif(a, "self-block"); }},
    {"improve_toward_variations", {"--improve", "--min-variations", "3"},
     [](const json& a) { return a["variations"] >= 3; }},
};

INSTANTIATE_TEST_SUITE_P(Compose, ThreatGoals, ::testing::ValuesIn(kGoalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Longer runs, labelled slow (TWOMOVER_THREAT_RUNS=1): the settings created on first
// use (a threat problem every few minutes there: Black has only a pawn to defend
// with), a rich material, and Grimshaws found by the improvement search.
TEST(ComposeThreats, DefaultAndRichSettingsStoreSoundThreatTwoMovers) {
  if (std::getenv("TWOMOVER_THREAT_RUNS") == nullptr) GTEST_SKIP() << "set TWOMOVER_THREAT_RUNS=1 (ctest -L slow)";
  {
    TempDir d;
    const CommandRun r = composeThreats(d, 11, 1, {});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(expectThreatProblems(r.out, 2).size(), 1u);
  }
  {
    TempDir d;
    d.write("set_figure.txt", kRich);
    const CommandRun r = composeThreats(d, 11, 5, {});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(expectThreatProblems(r.out, 2).size(), 5u);
  }
  {
    TempDir d;
    d.write("set_figure.txt", kRich);
    const CommandRun r = composeThreats(d, 11, 1, {"--improve", "--theme", "grimshaw"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    for (const json& a : expectThreatProblems(r.out, 2))
      EXPECT_NE(std::find(a["themes"].begin(), a["themes"].end(), "grimshaw"), a["themes"].end()) << a.dump();
  }
}

// A theme that needs the key's threat can never show in a block problem: refused before
// anything is written, with the option that would make it possible.
TEST(ComposeThreats, ThreatThemesWithoutTheOptionAreRefused) {
  for (const char* theme : {"fleck", "dombrovskis", "le grand", "changed threat"}) {
    TempDir d;
    d.write("set_figure.txt", kQuickThreats);
    const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--theme", theme});
    EXPECT_EQ(r.status, kExitBadInput) << theme;
    EXPECT_NE(r.err.find("add --threats"), std::string::npos) << r.err;
    EXPECT_EQ(d.names(), std::vector<std::string>{"set_figure.txt"}) << theme;
  }
}

TEST(ComposeThreats, OnlyComposingTakesTheOption) {
  const CommandRun r = run({"--threats", "solve", "8/8/8/8/8/8/8/K1k5 w - - 0 1"});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.err.find("--threats"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace twomover
