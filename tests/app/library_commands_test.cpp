// twomover list and twomover export on the fixture collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "command_runner.h"
#include "library/library_fixture.h"

namespace twomover {
namespace {

using testing::runCommand;

TEST(ListCommand, JsonHoldsEveryPositionWithItsJudgement) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  const auto run = runCommand({"list", "--dir", dir.path().string(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("record 5: square field 1 (a8)"), std::string::npos) << run.err;
  const nlohmann::json list = nlohmann::json::parse(run.out);
  ASSERT_EQ(list.size(), 7u);
  const std::vector<int> numbers = {1, 2, 3, 4, 6, 7, 8};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& p = list[i];
    const auto& fixture = testing::fixtureProblems()[i];
    EXPECT_EQ(p["number"], numbers[i]);
    EXPECT_EQ(p["fen"], std::string(fixture.placement) + " w - - 0 1");
    EXPECT_EQ(p["sound"], *fixture.key != '\0');
    if (*fixture.key != '\0') {
      EXPECT_EQ(p["key"], fixture.key);
      EXPECT_GT(p["score"].get<int>(), 0);
    } else {
      EXPECT_TRUE(p["key"].is_null());
      EXPECT_EQ(p["score"], 0);
    }
    EXPECT_TRUE(p["merits"].is_array());
    EXPECT_TRUE(p["analysis"].is_object());
  }
}

TEST(ListCommand, SortsByScoreAndShowsTheTop) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  const auto json = runCommand({"list", "--dir", dir.path().string(), "--json", "--sort", "score"});
  const nlohmann::json all = nlohmann::json::parse(json.out);
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i - 1]["score"], all[i]["score"]);

  const auto text = runCommand({"list", "--dir", dir.path().string(), "--sort", "score", "--top", "2"});
  ASSERT_EQ(text.status, 0) << text.err;
  // Each problem: a line with number, score, men, key and FEN, then its merits and flaws.
  std::vector<std::string> heads;
  std::istringstream lines(text.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find(" w - - 0 1") != std::string::npos) heads.push_back(line);
  ASSERT_EQ(heads.size(), 2u) << text.out;
  for (std::size_t i = 0; i < 2; ++i) {
    const nlohmann::json& p = all[i];
    std::istringstream fields(heads[i]);
    int number = 0, score = 0;
    std::string men;
    fields >> number >> score >> men;
    EXPECT_EQ(number, p["number"].get<int>()) << heads[i];
    EXPECT_EQ(score, p["score"].get<int>()) << heads[i];
    EXPECT_EQ(men, p["men"].get<std::string>()) << heads[i];
    EXPECT_NE(heads[i].find("1." + p["key"].get<std::string>() + "!"), std::string::npos) << heads[i];
    EXPECT_NE(heads[i].find(p["fen"].get<std::string>()), std::string::npos) << heads[i];
  }
}

// Under each problem's merits its themes, in problemists' words; --theme keeps
// the problems showing that one, in list and in export alike.
TEST(ListCommand, ShowsTheThemesAndKeepsTheProblemsOfOne) {
  testing::TempDir dir;
  testing::writeThemedCollection(dir);
  const std::string d = dir.path().string();
  const auto all = runCommand({"list", "--dir", d});
  ASSERT_EQ(all.status, 0) << all.err;
  std::vector<std::string> themeLines;
  std::istringstream lines(all.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("themes:") != std::string::npos) themeLines.push_back(line);
  EXPECT_EQ(themeLines, (std::vector<std::string>{
                            "       themes: black correction, transferred mate",
                            "       themes: changed mates (try 1.Rd1)",
                            "       themes: changed mates (set play, try 1.Ra4)",
                        }))
      << all.out;
  EXPECT_LT(all.out.find("1.Na6!"), all.out.find("themes: black correction")) << all.out;

  struct Case {
    std::vector<std::string> args;
    std::vector<int> numbers;
  };
  const std::vector<Case> cases = {
      {{"list", "--dir", d, "--json", "--theme", "changed mates"}, {2, 3}},
      {{"list", "--dir", d, "--json", "--theme", "Transferred Mate"}, {1}},
      {{"list", "--dir", d, "--json", "--theme", "grimshaw"}, {}},
      {{"export", "--dir", d, "--format", "yaml-full", "--theme", "black correction"}, {1}},
      // Motifs too, as `compose --theme` takes them: 1...Bd6 (and the like) blocks a flight.
      {{"list", "--dir", d, "--json", "--theme", "self-block"}, {1}},
      {{"export", "--dir", d, "--format", "yaml-full", "--theme", "Flight Move"}, {1, 2, 3, 4}},
      {{"list", "--dir", d, "--json", "--theme", "self-pin"}, {}},
  };
  for (const Case& c : cases) {
    const auto run = runCommand(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> numbers;
    if (c.args[0] == "list") {
      for (const auto& p : nlohmann::json::parse(run.out)) numbers.push_back(p["number"].get<int>());
    } else {
      for (std::size_t at = 0; (at = run.out.find("id: twomover ", at)) != std::string::npos; ++at)
        numbers.push_back(std::stoi(run.out.substr(at + 13)));
    }
    EXPECT_EQ(numbers, c.numbers) << c.args.back() << "\n" << run.out;
  }
  const auto none = runCommand({"list", "--dir", d, "--theme", "novotny"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_NE(none.out.find("no problem to list"), std::string::npos) << none.out;
}

// A stored threat problem is listed and exported as sound, its threat shown under
// its line; the others have no threat line (library_fixture.h).
TEST(ListCommand, ShowsTheThreatOfAThreatProblem) {
  testing::TempDir dir;
  testing::writeThreatCollection(dir);
  const std::string d = dir.path().string();
  const auto run = runCommand({"list", "--dir", d});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = runCommand({"list", "--dir", d, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json list = nlohmann::json::parse(json.out);
  const auto& fixture = testing::threatProblems();
  ASSERT_EQ(list.size(), fixture.size());
  std::istringstream lines(run.out);
  std::vector<std::string> text;
  for (std::string line; std::getline(lines, line);) text.push_back(line);
  for (std::size_t i = 0; i < fixture.size(); ++i) {
    const testing::ThreatFixture& f = fixture[i];
    SCOPED_TRACE(f.placement);
    EXPECT_EQ(list[i]["sound"], true);
    EXPECT_EQ(list[i]["key"], f.key);
    std::vector<std::string> threats;
    for (const char* t : f.threats) threats.emplace_back(t);
    if (!f.threats.empty()) {
      EXPECT_EQ(list[i]["analysis"]["threatNames"], threats);
    }
    // The problem's line, then its threat.
    const auto at = std::find_if(text.begin(), text.end(), [&](const std::string& line) {
      return line.find("1." + std::string(f.key) + "!") != std::string::npos;
    });
    ASSERT_NE(at, text.end()) << run.out;
    ASSERT_NE(at + 1, text.end());
    std::string threatLine;
    for (const std::string& t : threats) threatLine += (threatLine.empty() ? "2." : ", 2.") + t;
    EXPECT_EQ((at + 1)->rfind("       threat: ", 0) == 0, !threats.empty()) << run.out;
    if (!threats.empty()) {
      EXPECT_EQ(*(at + 1), "       threat: " + threatLine);
    }
  }
  const auto pgn = runCommand({"export", "--dir", d, "--format", "pgn"});
  ASSERT_EQ(pgn.status, 0) << pgn.err;
  EXPECT_EQ(pgn.err.find("not sound"), std::string::npos) << pgn.err;
  std::size_t games = 0;
  for (std::size_t at = 0; (at = pgn.out.find("[Event ", at)) != std::string::npos; ++at) ++games;
  EXPECT_EQ(games, fixture.size());
}

// Sound as any mate in two with a key a block problem allows, yet rejected by `solve`:
// the list says why, and so does the solution beside the picture (`browse`).
TEST(ListCommand, SaysWhySolveRejectsWhatItCallsSound) {
  testing::TempDir dir;
  dir.write("sadachi.pos", formatProblemRecord(parsePlacement("8/8/2p5/2R4p/6k1/4B3/7K/8"), "Computer") + "\r\n");
  const std::string solve = runCommand({"solve", "8/8/2p5/2R4p/6k1/4B3/7K/8 w - - 0 1"}).out;
  const std::string verdict = solve.substr(solve.find(" rejected") + 1, solve.size() - solve.find(" rejected") - 2);
  EXPECT_EQ(verdict.rfind("rejected by the rule against captures", 0), 0u) << solve;
  const auto run = runCommand({"list", "--dir", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("1.Kg2!"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n       as solve judges it: " + verdict + "\n"), std::string::npos) << run.out;
  const auto json = runCommand({"list", "--dir", dir.path().string(), "--json"});
  EXPECT_EQ(nlohmann::json::parse(json.out)[0]["analysis"]["blockVerdict"], verdict);
  // A threat problem's list says nothing of the kind: its threat tells the difference.
  testing::TempDir threats;
  testing::writeThreatCollection(threats);
  EXPECT_EQ(runCommand({"list", "--dir", threats.path().string()}).out.find("as solve judges it"), std::string::npos);
}

TEST(ExportCommand, WritesTheFileItWouldPrintAndLeavesOutWhatIsNotSound) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  const auto printed = runCommand({"export", "--dir", dir.path().string(), "--format", "epd"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.err.find("problem 4 is not sound"), std::string::npos) << printed.err;
  EXPECT_EQ(std::count(printed.out.begin(), printed.out.end(), '\n'), 6);
  const std::string file = (dir.path() / "problems.epd").string();
  const auto written = runCommand({"export", "--dir", dir.path().string(), "--format", "epd", "-o", file});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(dir.read("problems.epd"), printed.out);
}

TEST(ExportCommand, MinScoreAndTopPickTheBest) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  const nlohmann::json all =
      nlohmann::json::parse(runCommand({"list", "--dir", dir.path().string(), "--json", "--sort", "score"}).out);
  const int third = all[2]["score"];
  const auto top = runCommand({"export", "--dir", dir.path().string(), "--format", "epd", "--top", "2"});
  const auto atLeast =
      runCommand({"export", "--dir", dir.path().string(), "--format", "epd", "--min-score", std::to_string(third)});
  std::istringstream lines(top.out);
  std::string line;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_NE(line.find("id \"twomover " + std::to_string(all[i]["number"].get<int>()) + "\""), std::string::npos)
        << line;
  }
  EXPECT_FALSE(std::getline(lines, line));
  int kept = 0;
  for (const auto& p : all) kept += p["sound"] && p["score"] >= third;
  EXPECT_EQ(std::count(atLeast.out.begin(), atLeast.out.end(), '\n'), kept);
}

TEST(ExportCommand, ABookletInBlackAndWhiteWithFigurines) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  const auto plain = runCommand({"export", "--dir", dir.path().string(), "--format", "html"});
  const auto print = runCommand(
      {"export", "--dir", dir.path().string(), "--format", "html", "--diagram", "bw", "--figurines"});
  ASSERT_EQ(print.status, 0) << print.err;
  EXPECT_NE(plain.out.find("#b58863"), std::string::npos);
  EXPECT_EQ(print.out.find("#b58863"), std::string::npos);
  EXPECT_EQ(plain.out.find("1.\u2657b6! zz"), std::string::npos);
  EXPECT_NE(print.out.find("1.\u2657b6! zz"), std::string::npos);  // the first problem's key, 1.Bb6
}

TEST(ExportCommand, RefusesWhatItCannotDo) {
  testing::TempDir dir;
  testing::writeFixtureCollection(dir);
  const std::string d = dir.path().string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"export", "--dir", d, "--format", "fen"}, 2, "unknown format 'fen'; the formats are popeye epd pgn yaml"},
      {{"export", "--dir", d + "/none", "--format", "pgn"}, 2, "/none is not a directory"},
      {{"export", "--dir", d, "--format", "pgn", "-o", d + "/no/such/dir/x.pgn"}, 1, "x.pgn"},
      {{"list", "--dir", d, "--sort", "men"}, 2, "--sort"},
      {{"export", "--dir", d, "--format", "pgn", "--figurines"}, 2, "the format 'pgn' does not take them"},
      {{"export", "--dir", d, "--format", "yaml", "--diagram", "bw"}, 2, "the format 'yaml' does not take them"},
      {{"export", "--dir", d, "--format", "html", "--diagram", "grey"}, 2, "--diagram"},
      // The names are those `compose --theme` takes, themes and motifs, in the same words.
      {{"list", "--dir", d, "--theme", "half pin"}, 2,
       "\"half pin\" is no theme or motif; the names are: black correction, grimshaw, novotny, half-pin, star flight, "
       "king's cross, changed mates, transferred mate, reciprocal change, zagoruiko, cyclic change, complete block, "
       "mutate, fleck, dombrovskis, le grand, changed threat, self-block, interference, self-pin, unpin, battery mate, "
       "cross-check, flight move"},
      {{"export", "--dir", d, "--format", "pgn", "--theme", "model mates"}, 2, "\"model mates\" is no theme or motif"},
      {{"compose", "--headless", "--dir", d, "--theme", "model mates"}, 2, "\"model mates\" is no theme or motif"},
      // A score is at most 100, as compose's --min-score knows.
      {{"export", "--dir", d, "--format", "pgn", "--min-score", "101"}, 2,
       "--min-score: 101 refuses every problem: a score is at most 100"},
  };
  for (const Case& c : cases) {
    const auto run = runCommand(c.args);
    EXPECT_EQ(run.status, c.status) << c.message << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace twomover
