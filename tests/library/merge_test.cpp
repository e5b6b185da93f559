#include "library/merge.h"

#include <gtest/gtest.h>

#include "files/collection.h"
#include "files/collection_lock.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string record(const char* placement, const char* author = "Computer") {
  return formatProblemRecord(parsePlacement(placement), author);
}

std::string fileOf(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r + "\r\n";
  return bytes;
}

const std::string kFirst = record("8/8/p3R3/1k6/3B4/2K5/8/8");
const std::string kFirstMirrored = record("8/8/3R3p/6k1/4B3/5K2/8/8", "Someone else");
const std::string kSecond = record("3B4/8/8/8/6K1/7Q/5k2/8", "Компьютер");
const std::string kSecondTurned = record("8/2k5/Q7/1K6/8/8/8/4B3");  // no pawns: half a turn
const std::string kThird = record("8/4K3/1k6/3Q4/8/7B/8/8");
const std::string kBroken = std::string(343, 'x');

TEST(Merge, AppendsNewRecordsByteForByteAndDropsRepeats) {
  TempDir a, b, target;
  a.write("sadachi.pos", fileOf({kFirst, kSecond}));
  // LF endings, a repeat within the file, images of a's problems.
  b.write("sadachi.pos", kFirstMirrored + "\n" + kThird + "\n" + kThird + "\n" + kSecondTurned + "\n");
  const MergeReport report = mergeCollections({a.path(), b.path()}, target.path() / "new");
  EXPECT_EQ(report.added, 3);
  EXPECT_EQ(report.repeats, 3);
  EXPECT_EQ(report.skipped, 0);
  EXPECT_EQ(report.problemCount, 3);
  EXPECT_TRUE(report.warnings.empty());
  EXPECT_EQ(target.read("new/sadachi.pos"), fileOf({kFirst, kSecond, kThird}));
}

// A source with a line that is no record is refused, naming the file and the line,
// and nothing is written; with skipBad such lines are left out and counted.
TEST(Merge, ALineThatIsNoRecordRefusesTheSourceOrIsSkipped) {
  const std::string longAuthor = record("8/4K3/1k6/3Q4/8/7B/8/8", "").substr(0, 320) + std::string(30, 'a') + "4  ";
  struct Case {
    std::string line;
    std::string error;
  };
  const std::vector<Case> cases = {
      {kBroken, "square field 1 (a8) holds \"xxxxx\", not a piece code"},
      {std::string(343, '\0'), "square field 1 (a8) holds \"\\x00\\x00\\x00\\x00\\x00\", not a piece code"},
      {kThird.substr(0, 200), "the record has 200 characters; expected 343"},
      {longAuthor, "the record has 353 characters; expected 343"},
      {"", "the record has 0 characters; expected 343"},
      // Records that `list` and `export` leave out are no records to merge either.
      {record("K7/8/8/8/8/8/8/K1k5"), "2 White kings: exactly one is needed"},
      {record("P7/8/8/8/8/8/8/K1k5"), "pawn on a8: pawns cannot stand on the first or eighth rank"},
      {record("k7/8/8/8/8/P7/PPPPPPPP/K7"), "illegal position: 9 White pawns"},
      {record("k7/8/8/8/8/8/8/R6K"), "the Black king is in check, so it cannot be White's move"},
  };
  for (const Case& c : cases) {
    TempDir source, target;
    source.write("sadachi.pos", fileOf({kFirst, kSecond, c.line, kThird}));
    target.write("sadachi.pos", fileOf({kFirst}));
    try {
      mergeCollections({source.path()}, target.path());
      ADD_FAILURE() << "merged a source with the line " << c.error;
    } catch (const MergeInputError& e) {
      EXPECT_EQ(std::string(e.what()), (source.path() / "sadachi.pos").string() + " line 3 is not a problem record: " +
                                           c.error + "; nothing merged (--skip-bad leaves such lines out)");
    }
    EXPECT_EQ(target.read("sadachi.pos"), fileOf({kFirst}));

    const MergeReport report = mergeCollections({source.path()}, target.path(), {.skipBad = true});
    EXPECT_EQ(report.added, 2);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(report.warnings, std::vector<std::string>{(source.path() / "sadachi.pos").string() +
                                                        ": 1 line that is not a problem record left out (the "
                                                        "first, line 3: " + c.error + ")"});
    EXPECT_EQ(target.read("sadachi.pos"), fileOf({kFirst, kSecond, kThird}));
  }
}

TEST(Merge, OfACollectionWithItselfAddsNothing) {
  TempDir dir;
  const std::string bytes = fileOf({kFirst, kSecond, kThird});
  dir.write("sadachi.pos", bytes);
  const MergeReport report = mergeCollections({dir.path(), dir.path()}, dir.path());
  EXPECT_EQ(report.added, 0);
  EXPECT_EQ(report.repeats, 6);
  EXPECT_EQ(report.problemCount, 3);
  EXPECT_EQ(dir.read("sadachi.pos"), bytes);
}

TEST(Merge, KeepsTheTargetsRecordsFirstAndUnchanged) {
  TempDir source, target;
  // The target's own repeat and its line that is no record stay as they are.
  target.write("sadachi.pos", kSecond + "\n" + kSecondTurned + "\n" + kBroken + "\n");
  source.write("sadachi.pos", fileOf({kThird, kSecond}));
  const MergeReport report = mergeCollections({source.path()}, target.path());
  EXPECT_EQ(report.added, 1);
  EXPECT_EQ(report.repeats, 1);
  EXPECT_EQ(target.read("sadachi.pos"), fileOf({kSecond, kSecondTurned, kBroken, kThird}));
}

// 1.Na6! with an idle knight on h8 or on h1 is one problem; a bishop on h2 adds mates,
// so that one is another. In the target and between the sources alike.
TEST(Merge, DropsAProblemThatRepeatsAnotherByItsPlay) {
  const std::string plain = record("8/4R3/8/2Nkb3/8/4Q3/4K3/8");
  const std::string idleKnight = record("7N/4R3/8/2Nkb3/8/4Q3/4K3/8");
  const std::string idleKnightElsewhere = record("8/4R3/8/2Nkb3/8/4Q3/4K3/7N");
  const std::string moreMates = record("8/4R3/8/2Nkb3/8/4Q3/4K2B/8");
  TempDir a, b, target;
  target.write("sadachi.pos", fileOf({plain}));
  a.write("sadachi.pos", fileOf({idleKnight, moreMates}));
  b.write("sadachi.pos", fileOf({idleKnightElsewhere, kThird}));
  const MergeReport report = mergeCollections({a.path(), b.path()}, target.path());
  EXPECT_EQ(report.added, 2);
  EXPECT_EQ(report.repeats, 2);
  EXPECT_EQ(target.read("sadachi.pos"), fileOf({plain, moreMates, kThird}));

  TempDir fresh;
  const MergeReport first = mergeCollections({b.path(), a.path()}, fresh.path() / "new");
  EXPECT_EQ(first.added, 3);
  EXPECT_EQ(first.repeats, 1);
  EXPECT_EQ(fresh.read("new/sadachi.pos"), fileOf({idleKnightElsewhere, kThird, moreMates}));
}

TEST(Merge, ABadSourceChangesNothing) {
  TempDir good, empty, target;
  good.write("sadachi.pos", fileOf({kFirst}));
  target.write("sadachi.pos", fileOf({kThird}));
  EXPECT_THROW(mergeCollections({good.path(), empty.path()}, target.path()), MergeInputError);
  EXPECT_THROW(mergeCollections({good.path(), good.path() / "missing"}, target.path()), MergeInputError);
  EXPECT_EQ(target.read("sadachi.pos"), fileOf({kThird}));
}

TEST(Merge, IsRefusedWhileAnotherRunWritesTheTarget) {
  TempDir source, target;
  source.write("sadachi.pos", fileOf({kFirst}));
  target.write("sadachi.pos", fileOf({kThird}));
  const CollectionLock composing(target.path());
  EXPECT_THROW(mergeCollections({source.path()}, target.path()), CollectionBusy);
  EXPECT_EQ(target.read("sadachi.pos"), fileOf({kThird}));
}

}  // namespace
}  // namespace twomover
