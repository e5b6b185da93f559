#pragma once
// One writer per collection: a run that may write `sadachi.pos` (a composing run,
// a merge) holds an exclusive lock on a file beside it for as long as it may
// write. Readers take no lock.

#include <filesystem>
#include <string_view>

#include "files/file_io.h"

namespace twomover {

// Beside the collection, hidden: it stays after the run (removing a lock file
// races with the next run's open), and a kernel lock dies with its process, so a
// killed run leaves nothing that blocks the next one.
inline constexpr std::string_view kCollectionLockFileName = ".sadachi.pos.lock";

// Thrown when another process holds the lock; what() names the directory.
class CollectionBusy : public FileError {
 public:
  using FileError::FileError;
};

class CollectionLock {
 public:
  // Takes the lock of the collection in `dir` without waiting. Throws
  // CollectionBusy when another run holds it ("another twomover run (process
  // 1234) is writing the collection in /x; ..."), FileError when the lock file
  // cannot be created or locked (a missing or read-only directory).
  explicit CollectionLock(const std::filesystem::path& dir);
  ~CollectionLock();
  CollectionLock(const CollectionLock&) = delete;
  CollectionLock& operator=(const CollectionLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace twomover
