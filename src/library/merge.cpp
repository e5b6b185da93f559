#include "library/merge.h"

#include <unordered_set>

#include "files/collection.h"
#include "files/collection_index.h"
#include "files/collection_lock.h"
#include "files/file_io.h"
#include "files/problem_record.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> sourceRecords(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) throw MergeInputError(dir.string() + " is not a directory");
  const fs::path file = dir / kCollectionFileName;
  const std::optional<std::string> bytes = readFileIfPresent(file);
  if (!bytes) throw MergeInputError("there is no " + file.string());
  return splitCollectionLines(*bytes);
}

}  // namespace

MergeReport mergeCollections(const std::vector<fs::path>& sources, const fs::path& into) {
  // Every source is read before the target is touched: a bad source changes nothing.
  std::vector<std::vector<std::string>> records;
  records.reserve(sources.size());
  for (const fs::path& source : sources) records.push_back(sourceRecords(source));

  std::error_code error;
  fs::create_directories(into, error);
  if (error) throw FileError(fileErrorText("create the directory", into, error.value()));
  const CollectionLock lock(into);
  ProblemCollection target = readProblemCollection(into).collection;

  MergeReport report;
  CollectionIndex index(target);
  // Records that are no board can only be told apart by their bytes.
  std::unordered_set<std::string> unreadable;
  for (std::int32_t i = 1; i <= target.problemCount; ++i) {
    const std::string& record = target.records[static_cast<std::size_t>(i)];
    if (!parseProblemRecord(record).record) unreadable.insert(record);
  }
  const std::int32_t before = target.problemCount;
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const std::vector<std::string>& lines = records[s];
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const ParsedRecord parsed = parseProblemRecord(lines[n]);
      bool fresh = false;
      if (parsed.record) {
        fresh = index.insert(parsed.record->board);
      } else {
        report.warnings.push_back((sources[s] / kCollectionFileName).string() + " record " + std::to_string(n + 1) +
                                  ": " + parsed.error + "; kept as it is");
        ++report.unreadable;
        fresh = unreadable.insert(lines[n]).second;
      }
      if (!fresh) {
        ++report.repeats;
        continue;
      }
      target.problemCount += 1;
      storeNewestRecord(target, lines[n]);
      ++report.added;
    }
  }
  if (target.problemCount != before) {
    const SaveResult saved = writeProblemCollection(target, into);
    if (!saved) throw FileError(saved.message);
  }
  report.problemCount = target.problemCount;
  return report;
}

}  // namespace twomover
