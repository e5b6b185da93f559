#include "files/collection_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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

}  // namespace

CollectionLock::CollectionLock(const fs::path& dir) {
  const fs::path path = dir / kCollectionLockFileName;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  // Another user's lock file may be read-only to us; flock needs no write access.
  if (fd_ < 0) {
    const int error = errno;
    if (error == EACCES) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) throw FileError(fileErrorText("lock the collection in", dir, error));
  }
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    const std::string holder = error == EWOULDBLOCK ? holderOf(fd_) : "";
    ::close(fd_);
    fd_ = -1;
    if (error != EWOULDBLOCK) throw FileError(fileErrorText("lock the collection in", dir, error));
    throw CollectionBusy("another twomover run" + (holder.empty() ? "" : " (process " + holder + ")") +
                         " is writing the collection in " + dir.string() +
                         "; one run at a time may write it (lock file " + path.string() + ")");
  }
  // Who holds it, for the message of the next run; the lock works without it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

CollectionLock::~CollectionLock() {
  // Closing the last descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace twomover
