#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace twomover {
namespace {

namespace fs = std::filesystem;

// Large enough that a 17 MB collection takes few system calls.
constexpr std::size_t kWriteBufferSize = 1 << 20;

std::string hexNumber(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return text;
}

fs::path directoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// A file descriptor that is closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string fileErrorText(std::string_view action, const fs::path& file, int errorNumber) {
  return "cannot " + std::string(action) + " " + file.string() + ": " +
         std::generic_category().message(errorNumber);
}

std::optional<std::string> readFileIfPresent(const fs::path& file, std::uint64_t maxBytes) {
  // Non-blocking, so that a pipe under the file's name cannot hold the open up.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    const int error = errno;
    struct stat link {};
    if (error == ENOENT && ::lstat(file.c_str(), &link) == 0)
      throw FileError(fileErrorText("read", file, error) + " (it is a link to a missing file)");
    if (error == ENOENT) return std::nullopt;
    throw FileError(fileErrorText("read", file, error));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw FileError(fileErrorText("read", file, errno));
  if (S_ISDIR(info.st_mode)) throw FileError(fileErrorText("read", file, EISDIR));
  if (!S_ISREG(info.st_mode)) throw FileError("cannot read " + file.string() + ": not a regular file");

  const auto tooLarge = [&](std::uint64_t size) {
    return FileError("cannot read " + file.string() + ": it is " + std::to_string(size) +
                     " bytes, more than the limit of " + std::to_string(maxBytes) + " bytes");
  };
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > maxBytes) throw tooLarge(size);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(fileErrorText("read", file, errno));
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > maxBytes) throw tooLarge(bytes.size());
  }
  return bytes;
}

SafeFileWriter::SafeFileWriter(const fs::path& target) : target_(target) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::canonical(target, ec);
    if (!ec) target_ = resolved;
  }
  struct stat old {};
  const bool keepMode = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  // A random name, so that two writers never share a temporary file.
  std::random_device entropy;
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    const std::uint64_t tag = (std::uint64_t{entropy()} << 32) ^ entropy() ^
                              static_cast<std::uint64_t>(::getpid());
    temporary_ = target_;
    temporary_ += ".tmp-" + hexNumber(tag);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) fail(errno);
  }
  if (fd_ < 0) fail(EEXIST);
  if (keepMode && ::fchmod(fd_, old.st_mode & 07777) != 0) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    fail(error);
  }
  buffer_.reserve(kWriteBufferSize);
}

SafeFileWriter::~SafeFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void SafeFileWriter::fail(int errorNumber) const {
  throw FileError(fileErrorText("write", target_, errorNumber));
}

void SafeFileWriter::write(std::string_view bytes) {
  if (fd_ < 0) fail(EBADF);
  synced_ = false;
  if (buffer_.size() + bytes.size() > kWriteBufferSize) flushBuffer();
  if (bytes.size() >= kWriteBufferSize) {
    buffer_ = bytes;
    flushBuffer();
  } else {
    buffer_ += bytes;
  }
}

void SafeFileWriter::flushBuffer() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void SafeFileWriter::commit() { publish(true); }

bool SafeFileWriter::commitIfAbsent() { return publish(false); }

void SafeFileWriter::sync() {
  if (fd_ < 0) fail(EBADF);
  flushBuffer();
  if (::fsync(fd_) != 0) fail(errno);
  synced_ = true;
}

bool SafeFileWriter::publish(bool replace) {
  if (fd_ < 0) fail(EBADF);
  if (!synced_) sync();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);

  if (replace) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  } else if (::link(temporary_.c_str(), target_.c_str()) == 0) {
    // A hard link publishes the file only if the name is free.
    ::unlink(temporary_.c_str());
  } else if (errno == EEXIST) {
    return false;  // the destructor removes the temporary file
  } else if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS) {
    // The file system has no hard links; the tiny race of a plain rename is acceptable.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  } else {
    fail(errno);
  }
  committed_ = true;
  struct stat info {};
  if (::stat(target_.c_str(), &info) == 0) published_ = info;

  // Makes the new name itself durable.
  Descriptor dir(::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) fail(errno);
  if (::fsync(dir.get()) != 0 && errno != EINVAL) fail(errno);
  return true;
}

}  // namespace twomover
