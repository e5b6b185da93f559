#include "library/merge.h"

#include <memory>
#include <optional>

#include "files/collection.h"
#include "files/collection_lock.h"
#include "files/file_io.h"
#include "files/problem_record.h"
#include "files/repeat_index.h"
#include "library/problem_library.h"
#include "quality/repeat_play.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

CheckedRecords sourceRecords(const fs::path& dir, const MergeOptions& options) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) throw MergeInputError(dir.string() + " is not a directory");
  const fs::path file = dir / kCollectionFileName;
  const std::optional<std::string> bytes = readCollectionBytes(file);
  if (!bytes) throw MergeInputError("there is no " + file.string());
  try {
    // A record that lists and exports would leave out is no record to merge either.
    auto scratch = std::make_unique<SearchState>();
    return checkedCollectionRecords(*bytes, file, options.skipBad, [&](const ProblemRecord& record) {
      return diagramFault(*scratch, record.board);
    });
  } catch (const BadCollectionLine& e) {
    throw MergeInputError(std::string(e.what()) + "; nothing merged (--skip-bad leaves such lines out)");
  }
}

std::uint64_t savedSize(std::string_view record) { return record.size() + 2; }  // ended by CR LF

void refuseOverLimit(std::uint64_t size, const fs::path& into) {
  if (size > kMaxCollectionBytes)
    throw FileError("cannot merge into " + (into / kCollectionFileName).string() + ": the merged collection would be " +
                    std::to_string(size) + " bytes, more than the limit of " + std::to_string(kMaxCollectionBytes) +
                    " bytes; nothing was written (merge into separate collections)");
}

// The source records that repeat neither a problem of `target` nor an earlier
// source record, in order.
std::vector<const std::string*> newRecords(const ProblemCollection& target, const std::vector<CheckedRecords>& sources,
                                           MergeReport& report) {
  RepeatIndex index(target, repeatPlayOf(VerdictKind::kBlock));
  std::vector<const std::string*> fresh;
  for (const CheckedRecords& source : sources) {
    for (const std::string& record : source.records) {
      if (index.insert(parseProblemRecord(record).record->board) == Repeat::kNone) fresh.push_back(&record);
      else ++report.repeats;
    }
  }
  return fresh;
}

}  // namespace

MergeReport mergeCollections(const std::vector<fs::path>& sources, const fs::path& into, const MergeOptions& options) {
  // Every source is read before the target is touched: a bad source changes nothing.
  std::vector<CheckedRecords> records;
  records.reserve(sources.size());
  MergeReport report;
  for (const fs::path& source : sources) {
    records.push_back(sourceRecords(source, options));
    const CheckedRecords& read = records.back();
    report.skipped += read.skipped;
    if (read.skipped > 0)
      report.warnings.push_back((source / kCollectionFileName).string() + ": " + std::to_string(read.skipped) +
                                (read.skipped == 1 ? " line that is" : " lines that are") +
                                " not a problem record left out (the first, " + read.firstSkipped + ")");
  }
  {
    // The sources' new problems alone may be too many; then nothing is created.
    MergeReport ignored;
    std::uint64_t size = 0;
    for (const std::string* record : newRecords(ProblemCollection{}, records, ignored)) size += savedSize(*record);
    refuseOverLimit(size, into);
  }

  std::error_code error;
  fs::create_directories(into, error);
  if (error) throw FileError(fileErrorText("create the directory", into, error.value()));
  const CollectionLock lock(into);
  ProblemCollection target;
  const std::optional<std::string> bytes = readCollectionBytes(into / kCollectionFileName);
  if (bytes) {
    for (std::string& line : splitCollectionLines(*bytes)) target.records.push_back(std::move(line));
    target.problemCount = static_cast<std::int32_t>(target.records.size() - 1);
  }
  const std::vector<const std::string*> fresh = newRecords(target, records, report);
  report.added = static_cast<std::int64_t>(fresh.size());
  report.problemCount = target.problemCount + static_cast<std::int32_t>(fresh.size());
  if (!fresh.empty() || !bytes) {
    std::uint64_t size = 0;
    for (std::size_t i = 1; i < target.records.size(); ++i) size += savedSize(target.records[i]);
    for (const std::string* record : fresh) size += savedSize(*record);
    refuseOverLimit(size, into);
    for (const std::string* record : fresh) {
      target.problemCount += 1;
      storeNewestRecord(target, *record);
    }
    const SaveResult saved = writeProblemCollection(target, into);
    if (!saved) throw FileError(saved.message);
  }
  return report;
}

}  // namespace twomover
