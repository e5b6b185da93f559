#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

struct CommandRun {
  int status;
  std::string out, err;
};

CommandRun run(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = runCommandLine(args, in, out, err);
  return {status, out.str(), err.str()};
}

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name) {
    path = fs::temp_directory_path() / ("twomover-app-" + name);
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Knight, bishop and queen against the bare king, any key piece, two defences:
// many problems a second.
const char* kQuickSettings = "0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n";

TEST(ComposeCommand, SameSeedSameCollectionAndEveryProblemSound) {
  TempDir a("seed-a"), b("seed-b");
  std::string printed;
  for (const TempDir* d : {&a, &b}) {
    std::ofstream(d->path / "set_figure.txt") << kQuickSettings;
    const CommandRun r = run({"compose", "--headless", "--dir", d->path.string(), "--seed", "42", "--problems", "3"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    printed = r.out;
  }
  const std::string bytes = readAll(a.path / "sadachi.pos");
  EXPECT_EQ(bytes, readAll(b.path / "sadachi.pos"));
  EXPECT_EQ(bytes.size(), 3u * 345u);

  // Each problem printed on stdout is judged sound again, all with one key piece.
  std::istringstream lines(printed);
  std::string line, fens;
  while (std::getline(lines, line)) fens += line.substr(0, line.find(" w ")) + "\n";
  const CommandRun judged = run({"solve", "--json", "--min-defences", "2"}, fens);
  ASSERT_EQ(judged.status, kExitOk) << judged.err;
  std::istringstream verdicts(judged.out);
  int count = 0, keyPiece = 0;
  while (std::getline(verdicts, line)) {
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["keyCount"], 1) << line;
    if (count == 0) keyPiece = j["keyPiece"];
    EXPECT_EQ(j["keyPiece"], keyPiece) << line;
    ++count;
  }
  EXPECT_EQ(count, 3);
}

TEST(ComposeCommand, InvalidSettingsComposeNothingAndChangeNoFile) {
  TempDir d("invalid");
  const std::string settings = "1\n1\n1\n1\n0\n-1\n0\n0\n0\n0\n60\n1\n9\nлюбая\n100\n2\n";
  std::ofstream(d.path / "set_figure.txt") << settings;
  std::ofstream(d.path / "sadachi.pos") << "old line\n";
  const CommandRun r = run({"compose", "--headless", "--dir", d.path.string(), "--positions", "10"});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.err.find("line 6"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 13"), std::string::npos) << r.err;
  EXPECT_EQ(readAll(d.path / "set_figure.txt"), settings);
  EXPECT_EQ(readAll(d.path / "sadachi.pos"), "old line\n");
}

TEST(ComposeCommand, MissingSettingsAreCreatedWithWorkingDefaults) {
  TempDir d("defaults");
  const CommandRun r = run({"compose", "--headless", "--dir", d.path.string(), "--positions", "200", "--no-pause"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find("created"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(d.path / "set_figure.txt"));
  EXPECT_TRUE(fs::exists(d.path / "sadachi.pos"));
}

TEST(ComposeCommand, UnreadableCollectionStopsTheStart) {
  TempDir d("unreadable");
  std::ofstream(d.path / "set_figure.txt") << kQuickSettings;
  fs::create_directories(d.path / "sadachi.pos");  // a directory where the file should be
  const CommandRun r = run({"compose", "--headless", "--dir", d.path.string(), "--positions", "10"});
  EXPECT_EQ(r.status, kExitIoError);
  EXPECT_NE(r.err.find("sadachi.pos"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace twomover
