#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "files/collection.h"
#include "files/collection_lock.h"
#include "files/settings.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What `file` is, following links; false when nothing of that name exists.
bool statOutput(const fs::path& file, struct stat& info) {
  if (::stat(file.c_str(), &info) == 0) return true;
  const int error = errno;
  if (error == ENOENT) return false;
  // A name that cannot be looked at cannot be written either; the writer says why.
  throw FileError(fileErrorText("write", file, error));
}

// The standard descriptor (1 or 2) that `info` is, or -1.
int standardStreamOf(const struct stat& info) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat stream {};
    if (::fstat(fd, &stream) == 0 && sameFile(stream, info)) return fd;
  }
  return -1;
}

void writeAll(int fd, std::string_view bytes, const fs::path& file) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(fileErrorText("write", file, errno));
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void checkOutputFile(const fs::path& file, const fs::path& dir) {
  struct stat target {};
  if (!statOutput(file, target)) return;
  const std::array<std::string_view, 3> kProtected = {kCollectionFileName, kSettingsFileName,
                                                      kCollectionLockFileName};
  for (const std::string_view name : kProtected) {
    const fs::path own = dir / name;
    struct stat info {};
    if (::stat(own.c_str(), &info) == 0 && sameFile(info, target))
      throw OutputRefused("will not write " + file.string() + ": it is " + own.string() +
                          (name == kCollectionFileName ? ", the collection"
                           : name == kSettingsFileName ? ", the settings"
                                                       : ", the collection's lock file") +
                          "; name another file");
  }
  const char* what = S_ISDIR(target.st_mode)    ? "a directory"
                     : S_ISSOCK(target.st_mode) ? "a socket"
                     : S_ISBLK(target.st_mode)  ? "a block device"
                                                : nullptr;
  if (what != nullptr) throw OutputRefused("will not write " + file.string() + ": it is " + what + "; name a file");
}

OutputFileWriter::OutputFileWriter(const fs::path& file, const fs::path& dir) : file_(file) {
  checkOutputFile(file, dir);
  struct stat target {};
  const bool exists = statOutput(file, target);
  if (const int stream = exists ? standardStreamOf(target) : -1; stream >= 0) {
    // Our own standard output or error: the bytes go where the shell sent that
    // stream, after whatever this process printed there already.
    std::fflush(nullptr);
    fd_ = stream;
    return;
  }
  if (!exists || S_ISREG(target.st_mode)) {
    // As the collection is saved: a crash leaves the old file or the new one whole.
    safe_ = std::make_unique<SafeFileWriter>(file);
    return;
  }
  // A character device or a FIFO: a stream, written into and left in place.
  fd_ = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) throw FileError(fileErrorText("write", file, errno));
  ownsFd_ = true;
}

OutputFileWriter::~OutputFileWriter() {
  if (ownsFd_) ::close(fd_);
}

void OutputFileWriter::write(std::string_view bytes) {
  if (safe_) safe_->write(bytes);
  else writeAll(fd_, bytes, file_);
}

void OutputFileWriter::commit() {
  if (safe_) {
    safe_->commit();
    return;
  }
  if (!ownsFd_) return;
  ownsFd_ = false;
  if (::close(fd_) != 0) throw FileError(fileErrorText("write", file_, errno));
}

void writeOutputFile(const fs::path& file, std::string_view bytes, const fs::path& dir) {
  OutputFileWriter writer(file, dir);
  writer.write(bytes);
  writer.commit();
}

}  // namespace twomover
