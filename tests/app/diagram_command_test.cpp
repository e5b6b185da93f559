#include <gtest/gtest.h>

#include <string>

#include "app/cli.h"
#include "app/command_runner.h"
#include "diagram/diagram_svg.h"
#include "files/collection.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

using testing::CommandRun;
using testing::runCommand;

const char* kFen = "8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1";

std::string recordOf(const char* fen) { return formatProblemRecord(parseFen(fen), "Computer"); }

TEST(DiagramCommand, SvgOfAFenGoesToStdoutOrAFile) {
  testing::TempDir dir;
  const CommandRun toStdout = runCommand({"diagram", kFen, "--size", "300"});
  ASSERT_EQ(toStdout.status, kExitOk) << toStdout.err;
  EXPECT_EQ(toStdout.out, diagramSvg(parseFen(kFen), {300, "", ""}));
  const CommandRun toFile = runCommand({"diagram", kFen, "--svg", (dir / "d.svg").string()});
  ASSERT_EQ(toFile.status, kExitOk) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(dir.read("d.svg"), diagramSvg(parseFen(kFen)));
  // Written through a temporary file that is gone afterwards.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"d.svg"});
}

TEST(DiagramCommand, StoredProblemIsDrawnLikeItsFen) {
  testing::TempDir dir;
  const char* second = "4k3/8/8/8/8/8/8/3QK2N w - - 0 1";
  dir.write("sadachi.pos", recordOf(kFen) + "\r\n" + recordOf(second) + "\r\n");
  const CommandRun r = runCommand({"diagram", "--dir", dir.path().string(), "--number", "2"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out, diagramSvg(parseFen(second)));
}

TEST(DiagramCommand, BadInputIsRefusedWithAReason) {
  testing::TempDir dir;
  dir.write("sadachi.pos", recordOf(kFen) + "\r\n" + "0    garbage\r\n");
  testing::TempDir empty;
  const std::string d = dir.path().string();
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"diagram"}, "either a FEN or --dir"},
      {{"diagram", kFen, "--dir", d, "--number", "1"}, "either a FEN or --dir"},
      {{"diagram", "--dir", d}, "--dir needs --number N"},
      {{"diagram", "8/8/8/8/8/8/8/8 w - - 0 1"}, "bad FEN"},
      {{"diagram", kFen, "--size", "5"}, "--size must be between"},
      {{"diagram", "--dir", d, "--number", "3"}, "holds 2 problems; there is no number 3"},
      {{"diagram", "--dir", d, "--number", "2"}, "sadachi.pos record 2: "},
      {{"diagram", "--dir", empty.path().string(), "--number", "1"}, "there is no"},
  };
  for (const Case& c : cases) {
    const CommandRun r = runCommand(c.args);
    EXPECT_EQ(r.status, kExitBadInput) << c.args.back();
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Reading a collection never creates one.
  EXPECT_TRUE(empty.names().empty());
}

#ifdef TWOMOVER_HAS_WINDOW
TEST(DiagramCommand, WritesSvgAndPngOfOneDrawing) {
  testing::TempDir dir;
  const CommandRun r = runCommand(
      {"diagram", kFen, "--size", "240", "--svg", (dir / "d.svg").string(), "--png", (dir / "d.png").string()});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("d.svg"), diagramSvg(parseFen(kFen), {240, "", ""}));
  const std::string png = dir.read("d.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The IHDR chunk: width and height, big-endian.
  auto word = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(word(16), 240);
  EXPECT_EQ(word(20), diagramHeight(240));
}
#endif

TEST(DiagramCommand, UnwritableTargetIsAnIoError) {
  testing::TempDir dir;
  const CommandRun r = runCommand({"diagram", kFen, "--svg", (dir / "no/such/dir/d.svg").string()});
  EXPECT_EQ(r.status, kExitIoError);
  EXPECT_NE(r.err.find("d.svg"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace twomover
