#include <gtest/gtest.h>
#include <sched.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/cli.h"
#include "app/command_runner.h"
#include "rules/fen.h"
#include "solver/explain.h"
#include "solver/reference_solver.h"
#include "test_support.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;
using testing::CommandRun;
using testing::TempDir;

CommandRun run(const std::vector<std::string>& args, const std::string& input = "") {
  return testing::runCommand(args, input);
}

// Knight, bishop and queen against the bare king, any key piece, two defences:
// many problems a second.
const char* kQuickSettings = "0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nлюбая\n100000\n2\n";

TEST(ComposeCommand, SameSeedSameCollectionAndEveryProblemSound) {
  TempDir a, b;
  std::string printed;
  for (const TempDir* d : {&a, &b}) {
    d->write("set_figure.txt", kQuickSettings);
    const CommandRun r = run({"compose", "--headless", "--dir", d->path().string(), "--seed", "42", "--problems", "3"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    printed = r.out;
  }
  const std::string bytes = a.read("sadachi.pos");
  EXPECT_EQ(bytes, b.read("sadachi.pos"));
  EXPECT_EQ(bytes.size(), 3u * 345u);

  // Each problem printed on stdout is judged sound again by the exhaustive
  // reference, with the key printed, all with one key piece.
  std::istringstream lines(printed);
  std::string line;
  auto judge = testing::newState();
  judge->minDefences = 2;
  int count = 0, keyPiece = 0;
  while (std::getline(lines, line)) {
    judge->board = parseFen(line.substr(0, line.find(" 1.")));
    reference::solveMateInTwo(*judge);
    EXPECT_EQ(judge->keyCount, 1) << line;
    EXPECT_EQ(line.substr(line.find(" 1.")), " 1." + recordedKeyName(*judge) + "!") << line;
    if (count == 0) keyPiece = judge->keyPiece;
    EXPECT_EQ(judge->keyPiece, keyPiece) << line;
    ++count;
  }
  EXPECT_EQ(count, 3);
}

TEST(ComposeCommand, AnyKeyPieceStoresKeysBySeveralPieces) {
  TempDir d;
  d.write("set_figure.txt", kQuickSettings);
  const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--seed", "42", "--problems", "8",
                            "--any-key-piece"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  auto judge = testing::newState();
  judge->minDefences = 2;
  std::set<std::int32_t> keyPieces;
  int count = 0;
  while (std::getline(lines, line)) {
    judge->board = parseFen(line.substr(0, line.find(" 1.")));
    reference::solveMateInTwo(*judge);
    EXPECT_EQ(judge->keyCount, 1) << line;
    keyPieces.insert(judge->keyPiece);
    ++count;
  }
  EXPECT_EQ(count, 8);
  EXPECT_GE(keyPieces.size(), 2u) << r.out;
}

// --any-key-piece matters only when the settings name no key piece: a note says so
// when they name one (here the king), and the run goes on.
TEST(ComposeCommand, AnyKeyPieceWithANamedKeyPieceIsNoted) {
  for (const char* piece : {"король", "конь"}) {
    TempDir d;
    std::string settings = kQuickSettings;
    settings.replace(settings.find("любая"), std::string("любая").size(), piece);
    d.write("set_figure.txt", settings);
    const CommandRun r =
        run({"compose", "--headless", "--dir", d.path().string(), "--positions", "10", "--any-key-piece"});
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_NE(r.err.find("--any-key-piece changes nothing here: line 14 of " + (d.path() / "set_figure.txt").string() +
                         " asks for keys by one piece (\"" + piece + "\")"),
              std::string::npos)
        << r.err;
  }
  TempDir d;
  d.write("set_figure.txt", kQuickSettings);
  const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--positions", "10", "--any-key-piece"});
  EXPECT_EQ(r.err.find("--any-key-piece changes nothing"), std::string::npos) << r.err;
}

// The cores counted are those the process may use (its CPU affinity), not the machine's.
TEST(ComposeCommand, JobsCountTheCoresTheRunMayUse) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  TempDir d;
  d.write("set_figure.txt", kQuickSettings);
  const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--jobs", "5", "--problems", "1"});
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_EQ(r.err, "twomover: --jobs 5 is too many: at most 4 on the 1 core this run may use (4 per core)\n");
}

TEST(ComposeCommand, InvalidSettingsComposeNothingAndChangeNoFile) {
  TempDir d;
  const std::string settings = "1\n1\n1\n1\n0\n-1\n0\n0\n0\n0\n60\n1\n9\nлюбая\n100\n2\n";
  d.write("set_figure.txt", settings);
  d.write("sadachi.pos", "old line\n");
  const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--positions", "10"});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.err.find("line 6"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 13"), std::string::npos) << r.err;
  EXPECT_EQ(d.read("set_figure.txt"), settings);
  EXPECT_EQ(d.read("sadachi.pos"), "old line\n");
}

// A number out of its range is refused in plain words, before anything is written.
TEST(ComposeCommand, NumbersOutOfRangeAreRefusedInPlainWords) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--problems", "-1"}, "--problems: -1 is less than 1"},
      {{"--seconds", "abc"}, "--seconds: abc is not a number"},
      {{"--improve", "--budget", "0"}, "--budget: 0 is less than 1"},
      {{"--min-variations", "-2"}, "--min-variations: -2 is less than 0"},
  };
  for (const Case& c : cases) {
    TempDir d;
    std::vector<std::string> args = {"compose", "--headless", "--dir", d.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandRun r = run(args);
    EXPECT_EQ(r.status, kExitBadInput) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(d.path())) << c.message;
  }
}

// A key piece that White does not have can never be found: refused at once.
TEST(ComposeCommand, KeyPieceMissingFromTheMaterialIsRefused) {
  TempDir d;
  // Knight, bishop and queen, but a rook key.
  const std::string settings = "0\n1\n1\n0\n1\n0\n0\n0\n0\n0\n60\n1\n7\nладья\n100000\n2\n";
  d.write("set_figure.txt", settings);
  const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--positions", "1000"});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.err.find("line 14 (keyPieceName): ладья asks for a rook key, but line 4 (whiteRookCount) gives "
                       "White no rook"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(d.read("set_figure.txt"), settings);
  EXPECT_EQ(d.names(), std::vector<std::string>{"set_figure.txt"}) << "nothing written";
}

TEST(ComposeCommand, MissingSettingsAreCreatedWithWorkingDefaults) {
  TempDir d;
  const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--positions", "200", "--no-pause"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.err.find("created"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(d.path() / "set_figure.txt"));
  EXPECT_TRUE(fs::exists(d.path() / "sadachi.pos"));
}

TEST(ComposeCommand, UnreadableCollectionStopsTheStart) {
  TempDir d;
  d.write("set_figure.txt", kQuickSettings);
  fs::create_directories(d.path() / "sadachi.pos");  // a directory where the file should be
  const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--positions", "10"});
  EXPECT_EQ(r.status, kExitIoError);
  EXPECT_NE(r.err.find("sadachi.pos"), std::string::npos) << r.err;
}

// A file of gigabytes is refused before it is read (sparse here: no disk is used).
TEST(ComposeCommand, HugeFilesAreRefusedBeforeTheyAreRead) {
  for (const char* name : {"sadachi.pos", "set_figure.txt"}) {
    SCOPED_TRACE(name);
    TempDir d;
    d.write("set_figure.txt", kQuickSettings);
    d.write("sadachi.pos", "");
    const std::uintmax_t huge = std::uintmax_t{3} << 30;
    fs::resize_file(d / name, huge);
    const CommandRun r = run({"compose", "--headless", "--dir", d.path().string(), "--positions", "1000"});
    EXPECT_EQ(r.status, kExitIoError);
    EXPECT_NE(r.err.find("cannot read " + (d / name).string() + ": it is 3221225472 bytes, more than the limit of"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fs::file_size(d / name), huge);
  }
}

}  // namespace
}  // namespace twomover
