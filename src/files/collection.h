#pragma once
// The problem collection `sadachi.pos`: one 343-character line per problem, oldest
// first. Lines read from the file are kept as their exact bytes and written back
// unchanged; only new records are built from the board.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_io.h"
#include "files/problem_record.h"
#include "rules/search_state.h"

namespace twomover {

// Records are kept as the exact bytes of their lines; the table grows as needed.
struct ProblemCollection {
  std::vector<std::string> records{std::string()};  // index 0 unused
  std::int32_t problemCount = 0;
};

inline constexpr std::string_view kCollectionFileName = "sadachi.pos";
// The author field of the problems the program composes: a name for the machine,
// not a person's, which files for problemists leave out.
inline constexpr std::string_view kComposerAuthor = "Computer";
// 64 square fields of 5, the author in 20, the count of occupied squares in 3.
inline constexpr std::size_t kRecordLength = 64 * 5 + 20 + 3;
// The largest collection read: 256 MiB, about 778,000 problems. Every save
// rewrites the whole file, so a larger one would be impractical anyway; beyond
// it the run is refused before the file is read (split the collection).
inline constexpr std::uint64_t kMaxCollectionBytes = std::uint64_t{256} << 20;

// The record of a problem: for file 1 to 8 and within it row 1 to 8 (a8, a7, ...,
// h1) the square's piece code in decimal, then `author`, then the number of
// occupied squares; every column left-aligned and filled with spaces.
std::string formatProblemRecord(const Board& board, std::string_view author);

// The records held in the bytes of a collection file: one per line (ended by
// CR LF, LF or CR), the endings removed, every other byte kept, zero bytes too.
std::vector<std::string> splitCollectionLines(std::string_view bytes);

struct ProblemCollectionFile {
  ProblemCollection collection;
  FileReport file;
};

// The bytes of the collection file `file`, for reading only: nothing when there is
// no such file. Throws FileError when it cannot be read or is larger than
// kMaxCollectionBytes. Every reader of a collection goes through it (or through
// readProblemCollection), so that each applies the same limit.
std::optional<std::string> readCollectionBytes(const std::filesystem::path& file);

// A line of a collection file that is not a record; what() names the file, the
// line and what is wrong with it.
class BadCollectionLine : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CheckedRecords {
  std::vector<std::string> records;  // in file order
  std::int64_t skipped = 0;          // lines left out (with skipBad)
  std::string firstSkipped;          // "line 3: ..." of the first of them
};

// The records in `bytes`, the contents of the collection file `file`: every line
// must be a record as the composer writes it (readable by parseProblemRecord and
// 343 characters long). The first line that is not throws BadCollectionLine
// ("/x/sadachi.pos line 3 is not a problem record: square field 1 (a8) holds
// \"\x89PNG\"..."), unless `skipBad`: then each such line is left out and counted.
// `fault`, when given, is asked of each record that passes: what else is wrong with it
// ("" for nothing), counted like the faults of the record's form.
CheckedRecords checkedCollectionRecords(std::string_view bytes, const std::filesystem::path& file, bool skipBad,
                                        const std::function<std::string(const ProblemRecord&)>& fault = {});

// Reads `sadachi.pos` in `dir`. A missing file is created empty. Throws FileError
// when the file exists but cannot be read, or is larger than kMaxCollectionBytes:
// saving over it later would lose it.
ProblemCollectionFile readProblemCollection(const std::filesystem::path& dir);

// Throws FileError when no new `sadachi.pos` can be written in `dir` (a read-only
// directory or file system), so that a run finds out at its start, not at its
// first save. Leaves nothing behind.
void checkCollectionWritable(const std::filesystem::path& dir);

// The outcome of a save. On failure `message` names the file and the reason,
// e.g. "cannot write /x/sadachi.pos: No space left on device".
struct SaveResult {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
};

// Stores `record` as record number problemCount, growing the table as needed.
void storeNewestRecord(ProblemCollection& collection, std::string record);

// Rewrites `sadachi.pos` in `dir` with records 1 to problemCount, each ending in
// CR LF. The old file stays whole until the new one is complete on disk. When
// this process holds the collection's lock, the save is refused (nothing
// written, the message says why) if the lock no longer holds: see
// collectionWriteRefusal.
SaveResult writeProblemCollection(const ProblemCollection& collection,
                                  const std::filesystem::path& dir);

}  // namespace twomover
