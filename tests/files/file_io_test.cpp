#include "files/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files_test_support.h"

namespace twomover {
namespace {

using testing::TempDir;

TEST(SafeFileWriter, LeavesTheOldFileAloneUntilCommitted) {
  TempDir dir;
  dir.write("data", "old");
  {
    SafeFileWriter writer(dir / "data");
    writer.write("new contents");
    // A kill at this point leaves the old file and a stray temporary beside it.
    EXPECT_EQ(dir.read("data"), "old");
    EXPECT_EQ(dir.names().size(), 2u);
  }
  EXPECT_EQ(dir.read("data"), "old");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"data"});
}

TEST(SafeFileWriter, ReplacesTheFileAndKeepsItsPermissions) {
  TempDir dir;
  dir.write("data", "old");
  ASSERT_EQ(::chmod((dir / "data").c_str(), 0640), 0);
  SafeFileWriter writer(dir / "data");
  writer.write("new ");
  writer.write(std::string(3 << 20, 'x'));  // more than one buffer
  writer.commit();
  EXPECT_EQ(dir.read("data"), "new " + std::string(3 << 20, 'x'));
  struct stat info {};
  ASSERT_EQ(::stat((dir / "data").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"data"});
}

TEST(SafeFileWriter, WritesThroughASymbolicLink) {
  TempDir dir;
  std::filesystem::create_directory(dir / "store");
  dir.write("store/real", "old");
  std::filesystem::create_symlink("store/real", dir / "data");
  SafeFileWriter writer(dir / "data");
  writer.write("new");
  writer.commit();
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "data"));
  EXPECT_EQ(dir.read("store/real"), "new");
}

TEST(SafeFileWriter, CommitIfAbsentNeverReplaces) {
  TempDir dir;
  {
    SafeFileWriter writer(dir / "data");
    writer.write("first");
    EXPECT_TRUE(writer.commitIfAbsent());
  }
  {
    SafeFileWriter writer(dir / "data");
    writer.write("second");
    EXPECT_FALSE(writer.commitIfAbsent());
  }
  EXPECT_EQ(dir.read("data"), "first");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"data"});
}

// commitOver shows the file it would displace and replaces it only when that file is
// taken: refused, the other writer's file stays as it was, and nothing else is left.
TEST(SafeFileWriter, CommitOverReplacesOnlyTheFileItAccepts) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    TempDir dir;
    dir.write("data", "another writer's");
    struct stat before {};
    ASSERT_EQ(::stat((dir / "data").c_str(), &before), 0);
    ino_t shown = 0;
    {
      SafeFileWriter writer(dir / "data");
      writer.write("ours");
      const auto take = [&](const struct stat& displaced) {
        shown = displaced.st_ino;
        return accept;
      };
      EXPECT_EQ(writer.commitOver(take), accept);
      EXPECT_EQ(writer.published().has_value(), accept);
    }
    EXPECT_EQ(shown, before.st_ino);
    EXPECT_EQ(dir.read("data"), accept ? "ours" : "another writer's");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data"});
  }
}

TEST(SafeFileWriter, CommitOverWithNoTargetPutsTheFileInPlace) {
  TempDir dir;
  SafeFileWriter writer(dir / "data");
  writer.write("ours");
  EXPECT_TRUE(writer.commitOver([](const struct stat&) { return false; }));
  EXPECT_EQ(dir.read("data"), "ours");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"data"});
}

TEST(ReadFileIfPresent, TellsMissingFromUnreadable) {
  TempDir dir;
  EXPECT_EQ(readFileIfPresent(dir / "none"), std::nullopt);
  dir.write("data", std::string("a\0b", 3));
  EXPECT_EQ(readFileIfPresent(dir / "data"), std::string("a\0b", 3));
  std::filesystem::create_symlink("none", dir / "link");
  try {
    readFileIfPresent(dir / "link");
    FAIL() << "a link to nothing read as a missing file";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + (dir / "link").string() +
                                         ": No such file or directory (it is a link to a missing file)");
  }
}

}  // namespace
}  // namespace twomover
