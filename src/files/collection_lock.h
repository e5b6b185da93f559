#pragma once
// One writer per collection: a run that may write `sadachi.pos` (a composing run,
// a merge) holds an exclusive lock on a file beside it for as long as it may
// write. Readers take no lock.
//
// The lock file may be removed while a run holds it (a user tidying up); a second
// run would then lock a new file of the same name. So every save of a collection
// whose lock this process holds first checks that the lock file is still the one
// held (writeProblemCollection does, through collectionWriteRefusal). When it is
// not, the lock is taken again on a new file if no other run holds it and the
// collection is still as this run left it; otherwise the save is refused.

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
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

  // What a file was when last seen: device, inode, size and change time.
  struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long changed = 0;  // nanoseconds
    bool operator==(const FileIdentity&) const = default;
  };

 private:
  friend std::string collectionWriteRefusal(const std::filesystem::path& dir);
  friend void noteCollectionWritten(const std::filesystem::path& dir, const std::optional<struct stat>& written);
  std::string checkHeld();

  std::filesystem::path dir_;
  int fd_ = -1;
  dev_t dirDevice_ = 0;
  ino_t dirInode_ = 0;
  FileIdentity collection_;  // sadachi.pos as this run last left it
};

// Empty when the collection in `dir` may be written: no lock of this process
// covers `dir`, or it does and still holds (taken again on a new file when its
// file was removed and nothing changed meanwhile). Otherwise why not, e.g. "the
// lock file /x/.sadachi.pos.lock was removed during the run and another twomover
// run (process 1234) now writes the collection in /x; this run saves no more".
std::string collectionWriteRefusal(const std::filesystem::path& dir);

// After this process wrote the collection in `dir`: remembered as this run's own,
// as `written` (SafeFileWriter::published) says it was the moment it took its name,
// so that a run that writes while this one makes the name durable shows; looked at
// again when that is unknown.
void noteCollectionWritten(const std::filesystem::path& dir, const std::optional<struct stat>& written);

}  // namespace twomover
