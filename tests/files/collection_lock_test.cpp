#include "files/collection_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "test_support.h"

namespace twomover {
namespace {

// Locks taken through separate opens exclude each other even within one process.
TEST(CollectionLock, SecondWriterIsRefusedUntilTheFirstLetsGo) {
  testing::TempDir dir;
  std::optional<CollectionLock> first(std::in_place, dir.path());
  try {
    CollectionLock second(dir.path());
    FAIL() << "a second lock was granted";
  } catch (const CollectionBusy& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(dir.path().string()), std::string::npos) << message;
    EXPECT_NE(message.find("process " + std::to_string(::getpid())), std::string::npos) << message;
  }
  first.reset();
  EXPECT_NO_THROW(CollectionLock again(dir.path()));
}

// A holder that dies without cleaning up blocks nobody: the kernel drops its lock.
TEST(CollectionLock, KilledHolderLeavesNoStaleLock) {
  testing::TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CollectionLock held(dir.path());
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_THROW(CollectionLock busy(dir.path()), CollectionBusy);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / std::string(kCollectionLockFileName)));
  EXPECT_NO_THROW(CollectionLock after(dir.path()));
}

TEST(CollectionLock, MissingDirectoryIsAFileErrorNamingIt) {
  testing::TempDir dir;
  const auto missing = dir.path() / "nowhere";
  try {
    CollectionLock lock(missing);
    FAIL() << "locked a missing directory";
  } catch (const CollectionBusy&) {
    FAIL() << "a missing directory reported as busy";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace twomover
