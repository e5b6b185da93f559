#include "files/collection_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "files/collection.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

// The process id the holder wrote into the lock file, or "" when there is none.
std::string holderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return "";
  std::string pid(text, static_cast<std::size_t>(n));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r')) pid.pop_back();
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
}

std::string anotherRun(const std::string& holder) {
  return "another twomover run" + (holder.empty() ? "" : " (process " + holder + ")");
}

struct LockAttempt {
  int fd = -1;
  int error = 0;       // errno of a failed open or flock
  std::string holder;  // when another process holds it
};

// Opens (creating) and locks the lock file without waiting.
LockAttempt tryLock(const fs::path& path) {
  LockAttempt attempt;
  attempt.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  // Another user's lock file may be read-only to us; flock needs no write access.
  if (attempt.fd < 0) {
    attempt.error = errno;
    if (attempt.error == EACCES) attempt.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (attempt.fd < 0) return attempt;
  }
  while (::flock(attempt.fd, LOCK_EX | LOCK_NB) != 0) {
    attempt.error = errno;
    if (attempt.error == EINTR) continue;
    if (attempt.error == EWOULDBLOCK) attempt.holder = holderOf(attempt.fd);
    ::close(attempt.fd);
    attempt.fd = -1;
    return attempt;
  }
  attempt.error = 0;
  // Who holds it, for the message of the next run; the lock works without it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(attempt.fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(attempt.fd, pid.data(), pid.size(), 0);
  }
  return attempt;
}

CollectionLock::FileIdentity identityOf(const struct stat& info) {
  return {true, info.st_dev, info.st_ino, info.st_size,
          static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec};
}

CollectionLock::FileIdentity identityOf(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return {};
  return identityOf(info);
}

// The locks this process holds, for the check before each save.
std::mutex registryMutex;
std::vector<CollectionLock*> registry;

}  // namespace

CollectionLock::CollectionLock(const fs::path& dir) : dir_(dir) {
  const fs::path path = dir / kCollectionLockFileName;
  const LockAttempt attempt = tryLock(path);
  if (attempt.fd < 0) {
    if (attempt.error != EWOULDBLOCK) throw FileError(fileErrorText("lock the collection in", dir, attempt.error));
    throw CollectionBusy(anotherRun(attempt.holder) + " is writing the collection in " + dir.string() +
                         "; one run at a time may write it (lock file " + path.string() + ")");
  }
  fd_ = attempt.fd;
  struct stat info {};
  if (::stat(dir.c_str(), &info) == 0) {
    dirDevice_ = info.st_dev;
    dirInode_ = info.st_ino;
  }
  collection_ = identityOf(dir / kCollectionFileName);
  const std::lock_guard<std::mutex> guard(registryMutex);
  registry.push_back(this);
}

CollectionLock::~CollectionLock() {
  {
    const std::lock_guard<std::mutex> guard(registryMutex);
    std::erase(registry, this);
  }
  // Closing the last descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

std::string CollectionLock::checkHeld() {
  const fs::path path = dir_ / kCollectionLockFileName;
  struct stat held {};
  struct stat named {};
  if (::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino)
    return "";
  const std::string removed = "the lock file " + path.string() + " was removed or replaced during the run";
  const std::string noMore = "; this run saves no more, and its problems since are only those printed";
  if (identityOf(dir_ / kCollectionFileName) != collection_)
    return removed + " and another run has written the collection in " + dir_.string() + " since" + noMore;
  const LockAttempt attempt = tryLock(path);
  if (attempt.fd < 0) {
    if (attempt.error == EWOULDBLOCK)
      return removed + " and " + anotherRun(attempt.holder) + " now writes the collection in " + dir_.string() +
             noMore;
    return removed + ", and " + fileErrorText("lock the collection in", dir_, attempt.error);
  }
  // Locked anew; a run that wrote and ended in between shows in the collection.
  if (identityOf(dir_ / kCollectionFileName) != collection_) {
    ::close(attempt.fd);
    return removed + " and another run has written the collection in " + dir_.string() + " since" + noMore;
  }
  ::close(fd_);
  fd_ = attempt.fd;
  return "";
}

std::string collectionWriteRefusal(const fs::path& dir) {
  const std::lock_guard<std::mutex> guard(registryMutex);
  struct stat info {};
  if (registry.empty() || ::stat(dir.c_str(), &info) != 0) return "";
  for (CollectionLock* lock : registry)
    if (lock->dirDevice_ == info.st_dev && lock->dirInode_ == info.st_ino) return lock->checkHeld();
  return "";
}

void noteCollectionWritten(const fs::path& dir, const std::optional<struct stat>& written) {
  const std::lock_guard<std::mutex> guard(registryMutex);
  struct stat info {};
  if (registry.empty() || ::stat(dir.c_str(), &info) != 0) return;
  for (CollectionLock* lock : registry)
    if (lock->dirDevice_ == info.st_dev && lock->dirInode_ == info.st_ino)
      lock->collection_ = written ? identityOf(*written) : identityOf(dir / kCollectionFileName);
}

}  // namespace twomover
