#pragma once
// Reading and safely rewriting the two text files of the working directory.
// Everything here is about bytes; the formats live in settings.h and collection.h.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace twomover {

// A file that exists but cannot be read or written; what() names the file and
// the system's reason, e.g. "cannot read /x/sadachi.pos: Permission denied".
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a file was found, and whether this run had to create it.
struct FileReport {
  std::filesystem::path path;
  bool created = false;
};

// "cannot <action> <file>: <the system's text for errorNumber>".
std::string fileErrorText(std::string_view action, const std::filesystem::path& file,
                          int errorNumber);

// The whole contents of `file`, or nothing when no file of that name exists.
// Throws FileError when the name exists but cannot be read to its end: no
// permission, a directory, a pipe or device (which might never end), a link
// to a missing file. A file larger than `maxBytes` is refused before it is read
// ("cannot read /x/sadachi.pos: it is 3221225472 bytes, more than the limit of
// 268435456 bytes").
std::optional<std::string> readFileIfPresent(const std::filesystem::path& file,
                                             std::uint64_t maxBytes = UINT64_MAX);

// Writes a file so that a crash, a kill or a full disk at any moment leaves either
// the old or the new complete contents. The bytes go to a temporary file in the
// target's directory, which is flushed to disk and then renamed over the target;
// the directory is flushed too, so the rename itself survives a power cut.
// A writer destroyed without a successful commit removes its temporary file.
// Every failure throws FileError naming the target.
class SafeFileWriter {
 public:
  // A target that is a symbolic link is written through: the link stays and
  // the file it points to is replaced. An existing target's permissions are kept.
  explicit SafeFileWriter(const std::filesystem::path& target);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  void write(std::string_view bytes);
  // Everything written so far on the disk under the temporary name, which takes
  // time; commit then only puts it in place. commit does it when not asked first.
  void sync();
  // Puts the new contents in place of the target.
  void commit();
  // Puts the new contents in place only when no file of the target's name
  // exists; returns false, and keeps nothing, when one has appeared meanwhile.
  bool commitIfAbsent();
  // The target as the commit left it, looked at the moment it took its name (before
  // the directory is made durable, which takes time): what this writer published.
  const std::optional<struct stat>& published() const { return published_; }

 private:
  void flushBuffer();
  bool publish(bool replace);
  [[noreturn]] void fail(int errorNumber) const;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::optional<struct stat> published_;
  bool synced_ = false;
  int fd_ = -1;
  bool committed_ = false;
  std::string buffer_;
};

}  // namespace twomover
