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
  a.write("sadachi.pos", fileOf({kFirst, kSecond, kBroken}));
  // LF endings, a repeat within the file, images of a's problems, a broken record again.
  b.write("sadachi.pos", kFirstMirrored + "\n" + kThird + "\n" + kThird + "\n" + kSecondTurned + "\n" + kBroken + "\n");
  const MergeReport report = mergeCollections({a.path(), b.path()}, target.path() / "new");
  EXPECT_EQ(report.added, 4);
  EXPECT_EQ(report.repeats, 4);
  EXPECT_EQ(report.unreadable, 2);
  EXPECT_EQ(report.problemCount, 4);
  ASSERT_EQ(report.warnings.size(), 2u);
  EXPECT_EQ(report.warnings[0], (a.path() / "sadachi.pos").string() +
                                    " record 3: square field 1 (a8) holds \"xxxxx\", not a piece code; kept as it is");
  EXPECT_EQ(target.read("new/sadachi.pos"), fileOf({kFirst, kSecond, kBroken, kThird}));
}

TEST(Merge, OfACollectionWithItselfAddsNothing) {
  TempDir dir;
  const std::string bytes = fileOf({kFirst, kSecond, kBroken, kThird});
  dir.write("sadachi.pos", bytes);
  const MergeReport report = mergeCollections({dir.path(), dir.path()}, dir.path());
  EXPECT_EQ(report.added, 0);
  EXPECT_EQ(report.repeats, 8);
  EXPECT_EQ(report.problemCount, 4);
  EXPECT_EQ(dir.read("sadachi.pos"), bytes);
}

TEST(Merge, KeepsTheTargetsRecordsFirstAndUnchanged) {
  TempDir source, target;
  // The target's own endings and its one repeat stay as they are.
  target.write("sadachi.pos", kSecond + "\n" + kSecondTurned + "\n");
  source.write("sadachi.pos", fileOf({kThird, kSecond}));
  const MergeReport report = mergeCollections({source.path()}, target.path());
  EXPECT_EQ(report.added, 1);
  EXPECT_EQ(report.repeats, 1);
  EXPECT_EQ(target.read("sadachi.pos"), fileOf({kSecond, kSecondTurned, kThird}));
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
