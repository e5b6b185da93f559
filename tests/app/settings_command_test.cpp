#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli.h"
#include "app/command_runner.h"
#include "test_support.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

using testing::CommandRun;

CommandRun run(const std::vector<std::string>& args, const std::string& input = "") {
  return testing::runCommand(args, input);
}

TEST(SettingsCommand, JsonHasEveryFieldAndTheErrors) {
  testing::TempDir d;
  // Line 12 puts the Black king off the board, line 13 a White pawn on the eighth rank.
  d.write("set_figure.txt", "1\n1\n0\n1\n1\n2\n0\n1\n0\n0\n60\n9\n8\nферзь\n500\n2\n");
  const CommandRun r = run({"settings", "--dir", d.path().string(), "--json"});
  EXPECT_EQ(r.status, kExitBadInput);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["whitePawnCount"], 1);
  EXPECT_EQ(j["blackPawnCount"], 2);
  EXPECT_EQ(j["keyPieceName"], "ферзь");
  EXPECT_EQ(j["requiredKeyPiece"], 9);
  EXPECT_EQ(j["blackKingSpan"], 0);
  EXPECT_EQ(j["minDefences"], 2);
  ASSERT_EQ(j["errors"].size(), 2u);
  EXPECT_EQ(j["errors"][0], "line 12 (blackKingZone): 9 is not allowed; use 0 to 7");
  EXPECT_EQ(j["errors"][1], "line 13 (whitePawnTopRank): 8 is not allowed; use 2 to 7");
}

// A line 14 that is none of the words works as "любая", and both the settings
// command and the start of a run say so.
TEST(SettingsCommand, Line14ThatIsNoKeywordIsSaidNotGuessed) {
  testing::TempDir d;
  d.write("set_figure.txt", "0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nФерзь\n100000\n2\n");
  const std::string note =
      "line 14 (keyPieceName): \"Ферзь\" is none of пешка, конь, слон, ладья, ферзь, король, любая, so it means "
      "любая: the first key found decides the piece; for the queen write ферзь";
  const CommandRun text = run({"settings", "--dir", d.path().string()});
  EXPECT_EQ(text.status, kExitOk) << text.err;
  EXPECT_NE(text.out.find("\nnote: " + note + "\nvalid\n"), std::string::npos) << text.out;
  const CommandRun json = run({"settings", "--dir", d.path().string(), "--json"});
  EXPECT_EQ(nlohmann::json::parse(json.out)["notes"], nlohmann::json::array({note}));
  const CommandRun compose = run({"compose", "--headless", "--dir", d.path().string(), "--positions", "10"});
  EXPECT_EQ(compose.status, kExitOk) << compose.err;
  EXPECT_NE(compose.err.find("twomover: " + (d.path() / "set_figure.txt").string() + ": " + note + "\n"),
            std::string::npos)
      << compose.err;
}

// Numbers as the format allows them, with what may not have been meant said in the JSON too.
TEST(SettingsCommand, JsonSaysHowOddLinesWereRead) {
  testing::TempDir d;
  d.write("set_figure.txt", "0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60 pixels\n1\n7\nлюбая\n4294967301\n$2\n");
  const CommandRun r = run({"settings", "--dir", d.path().string(), "--json"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["cellSize"], 60);
  EXPECT_EQ(j["pauseInterval"], 5);
  EXPECT_EQ(j["minDefences"], 2);
  EXPECT_EQ(j["notes"], nlohmann::json::array(
                            {"line 11 (cellSize): \"60 pixels\" reads 60: the text after the number, \"pixels\", is "
                             "ignored",
                             "line 15 (pauseInterval): \"4294967301\" reads 5: the number is past the 32-bit range "
                             "(-2147483648 to 2147483647) and keeps only its low 32 bits"}));
  EXPECT_EQ(j["errors"], nlohmann::json::array());
}

TEST(SettingsCommand, MissingFileIsCreatedValid) {
  testing::TempDir d;
  const CommandRun r = run({"settings", "--dir", d.path().string()});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find("created"), std::string::npos);
  EXPECT_NE(r.out.find("valid"), std::string::npos);
  EXPECT_TRUE(fs::exists(d.path() / "set_figure.txt"));
}

TEST(SettingsCommand, UnreadableFileIsAnInputOutputError) {
  testing::TempDir d;
  fs::create_directories(d.path() / "set_figure.txt");
  const CommandRun r = run({"settings", "--dir", d.path().string()});
  EXPECT_EQ(r.status, kExitIoError);
  EXPECT_NE(r.err.find("set_figure.txt"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace twomover
