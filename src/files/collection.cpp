#include "files/collection.h"

#include <algorithm>
#include <limits>

#include "files/collection_lock.h"
#include "files/lines.h"
#include "files/problem_record.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSquareFieldWidth = 5;
constexpr std::size_t kAuthorFieldWidth = 20;
constexpr std::size_t kPieceCountFieldWidth = 3;

// Appends `text` left-aligned in a column of `width` characters: cut after its
// first `width` characters, or filled with spaces. Characters are counted as
// UTF-8 code points, so a cut never splits one.
void appendColumn(std::string& out, std::string_view text, std::size_t width) {
  std::size_t characters = 0;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    const bool startsCharacter = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
    if (startsCharacter) {
      if (characters == width) break;
      ++characters;
    }
  }
  out.append(text.substr(0, end));
  out.append(width - characters, ' ');
}

}  // namespace

std::string formatProblemRecord(const Board& board, std::string_view author) {
  std::string record;
  record.reserve(kRecordLength);
  int occupied = 0;
  for (int file = 1; file <= 8; ++file) {
    for (int row = 1; row <= 8; ++row) {
      const PieceCode code = board[file][row];
      appendColumn(record, std::to_string(code), kSquareFieldWidth);
      if (code != kEmpty) ++occupied;
    }
  }
  appendColumn(record, author, kAuthorFieldWidth);
  appendColumn(record, std::to_string(occupied), kPieceCountFieldWidth);
  return record;
}

std::vector<std::string> splitCollectionLines(std::string_view bytes) {
  const std::vector<std::string_view> lines = splitLines(bytes, SIZE_MAX, ZeroByte::kIsText);
  return {lines.begin(), lines.end()};
}

std::optional<std::string> readCollectionBytes(const fs::path& file) {
  return readFileIfPresent(file, kMaxCollectionBytes);
}

CheckedRecords checkedCollectionRecords(std::string_view bytes, const fs::path& file, bool skipBad,
                                        const std::function<std::string(const ProblemRecord&)>& fault) {
  CheckedRecords checked;
  const std::vector<std::string_view> lines = splitLines(bytes, SIZE_MAX, ZeroByte::kIsText);
  checked.records.reserve(lines.size());
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    const ParsedRecord parsed = parseProblemRecord(line);
    std::string error = parsed.error;
    if (error.empty()) {
      // The author is cut or filled to its column, counted in UTF-8 characters.
      std::size_t characters = 0;
      for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      if (characters != kRecordLength)
        error = "the record has " + std::to_string(characters) + " characters; expected " +
                std::to_string(kRecordLength);
    }
    if (error.empty() && fault) error = fault(*parsed.record);
    if (error.empty()) {
      checked.records.emplace_back(line);
      continue;
    }
    const std::string lineName = "line " + std::to_string(n + 1);
    if (!skipBad) throw BadCollectionLine(file.string() + " " + lineName + " is not a problem record: " + error);
    if (checked.skipped++ == 0) checked.firstSkipped = lineName + ": " + error;
  }
  return checked;
}

ProblemCollectionFile readProblemCollection(const fs::path& dir) {
  const fs::path path = dir / kCollectionFileName;
  std::optional<std::string> bytes = readCollectionBytes(path);
  bool created = false;
  if (!bytes) {
    SafeFileWriter writer(path);
    created = writer.commitIfAbsent();
    if (created) noteCollectionWritten(dir, writer.published());
    // Someone else may have created it meanwhile; then it is theirs to read.
    bytes = created ? std::string() : readCollectionBytes(path);
    if (!bytes) throw FileError("cannot read " + path.string() + ": it vanished while being created");
  }

  std::vector<std::string_view> lines = splitLines(*bytes, SIZE_MAX, ZeroByte::kIsText);
  if (lines.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1))
    throw FileError("cannot read " + path.string() + ": more lines than a collection can count");
  ProblemCollectionFile result;
  result.file = {path, created};
  ProblemCollection& collection = result.collection;
  collection.records.reserve(lines.size() + 1);
  for (std::string_view line : lines) collection.records.emplace_back(line);
  collection.problemCount = static_cast<std::int32_t>(lines.size());
  return result;
}

void checkCollectionWritable(const fs::path& dir) {
  // The temporary file of a save, made and removed unused.
  SafeFileWriter probe(dir / kCollectionFileName);
}

void storeNewestRecord(ProblemCollection& collection, std::string record) {
  const auto index = static_cast<std::size_t>(collection.problemCount);
  if (collection.records.size() <= index) collection.records.resize(index + 1);
  collection.records[index] = std::move(record);
}

SaveResult writeProblemCollection(const ProblemCollection& collection, const fs::path& dir) {
  try {
    // A run whose lock file was removed and taken over by another run must not
    // write over that run's problems.
    if (std::string refusal = collectionWriteRefusal(dir); !refusal.empty()) return {false, std::move(refusal)};
    SafeFileWriter writer(dir / kCollectionFileName);
    const auto count = static_cast<std::size_t>(std::max<std::int32_t>(collection.problemCount, 0));
    for (std::size_t i = 1; i <= count; ++i) {
      if (i < collection.records.size()) writer.write(collection.records[i]);
      writer.write("\r\n");
    }
    // Asked again once the slow part is done, just before the new file takes the
    // old one's place: another run may have taken over meanwhile.
    writer.sync();
    if (std::string refusal = collectionWriteRefusal(dir); !refusal.empty()) return {false, std::move(refusal)};
    writer.commit();
    noteCollectionWritten(dir, writer.published());
    return {};
  } catch (const FileError& e) {
    return {false, e.what()};
  }
}

}  // namespace twomover
