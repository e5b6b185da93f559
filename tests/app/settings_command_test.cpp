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
  d.write("set_figure.txt", "1\n1\n0\n1\n0\n2\n0\n1\n0\n0\n60\n9\n8\nферзь\n500\n2\n");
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
