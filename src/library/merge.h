#pragma once
// Merging collections composed elsewhere (other machines, other workers) into one.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace twomover {

// A source that cannot be merged: no such directory, or no collection in it.
class MergeInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MergeReport {
  std::int64_t added = 0;       // records appended to the target
  std::int64_t repeats = 0;     // records dropped: the target (or an earlier source) holds their position or an image
  std::int64_t unreadable = 0;  // records that are no board; appended unchanged unless the same bytes are there
  std::int32_t problemCount = 0;  // the target's records afterwards
  std::vector<std::string> warnings;  // one per unreadable record: "/x/sadachi.pos record 4: ..."
};

// Appends to the collection in `into` every record of the collections in
// `sources` (in order) whose position, or an image of it, is not there yet.
// Records are copied byte for byte. Holds the target's collection lock while it
// reads and rewrites it, and saves it the crash-safe way; the target directory
// is created when missing. Throws MergeInputError for a missing source,
// CollectionBusy when another run writes the target, FileError when a file
// cannot be read or written.
MergeReport mergeCollections(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& into);

}  // namespace twomover
