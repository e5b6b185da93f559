#pragma once
// Files the user names for a command's output (export -o, diagram --svg and
// --png): written without ever overwriting what must not be, and without turning
// a device or a pipe into a regular file.
#include <filesystem>
#include <memory>
#include <string_view>

#include "files/file_io.h"

namespace twomover {

// An output path that names something that must not be written: the collection,
// the settings or the lock file of the directory in use (a link to them too),
// a directory, a socket or a block device. what() says which; nothing is written.
class OutputRefused : public FileError {
 public:
  using FileError::FileError;
};

// Throws OutputRefused when `file` may not take a command's output; `dir` is the
// directory whose collection, settings and lock are protected. Files are told
// apart by what they are (device and inode), not by name, so a hard or symbolic
// link to the collection is refused too.
void checkOutputFile(const std::filesystem::path& file, const std::filesystem::path& dir);

// Writes `bytes` as the output file `file` after checkOutputFile. A regular file,
// or a new one, is replaced safely (SafeFileWriter); the file that is this
// process's standard output or error (/dev/stdout, /proc/self/fd/1) gets the bytes
// through that descriptor; a character device or a FIFO (/dev/null, a named pipe)
// is written into as it is, never replaced. Throws FileError on failure.
void writeOutputFile(const std::filesystem::path& file, std::string_view bytes, const std::filesystem::path& dir);

// The same, written piece by piece, for output too large to hold at once: a
// regular file appears whole at commit() (and not at all without it), a stream
// gets each piece as it comes. Throws as writeOutputFile does.
class OutputFileWriter {
 public:
  OutputFileWriter(const std::filesystem::path& file, const std::filesystem::path& dir);
  ~OutputFileWriter();
  OutputFileWriter(const OutputFileWriter&) = delete;
  OutputFileWriter& operator=(const OutputFileWriter&) = delete;

  void write(std::string_view bytes);
  void commit();

 private:
  std::filesystem::path file_;
  std::unique_ptr<SafeFileWriter> safe_;
  int fd_ = -1;
  bool ownsFd_ = false;
};

}  // namespace twomover
