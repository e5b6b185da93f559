// twomover merge: collections composed elsewhere into one, without repeats.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/commands.h"
#include "files/collection_lock.h"
#include "library/merge.h"

namespace twomover {
namespace {

struct MergeCommandOptions {
  std::vector<std::string> sources;
  std::string into;
  MergeOptions merge;
};

// "1 repeat", "3 repeats".
std::string counted(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int runMerge(const MergeCommandOptions& o, CommandContext& c) {
  std::vector<std::filesystem::path> sources(o.sources.begin(), o.sources.end());
  try {
    const MergeReport report = mergeCollections(sources, o.into, o.merge);
    for (const std::string& warning : report.warnings) c.err << "twomover merge: " << warning << "\n";
    c.out << "merged " << counted(sources.size(), "collection", "collections") << " into " << o.into << ": "
          << report.added << " added, " << counted(report.repeats, "repeat", "repeats") << " dropped"
          << (report.skipped > 0
                  ? ", " + counted(report.skipped, "line that is no record", "lines that are no record") + " left out"
                  : "")
          << "; " << counted(report.problemCount, "problem", "problems") << " in all\n";
    return kExitOk;
  } catch (const MergeInputError& e) {
    c.err << "twomover merge: " << e.what() << "\n";
    return kExitBadInput;
  } catch (const FileError& e) {
    // CollectionBusy too: another run writes the target; nothing was changed.
    c.err << "twomover merge: " << e.what() << "\n";
    return kExitIoError;
  }
}

}  // namespace

void addMergeCommand(CLI::App& app, CommandContext& context) {
  auto o = std::make_shared<MergeCommandOptions>();
  CLI::App* cmd = app.add_subcommand(
      "merge",
      "Merge the collections (sadachi.pos) of the directories DIR... into the one of --into: each record is copied "
      "unchanged, in order, unless its position or its mirror image (with no pawns, any turn or reflection of "
      "the board) is there already, or a problem with the same Black men, key and mates after the key (an idle "
      "White man elsewhere makes no new problem). The target is saved safely and may not be in use by a composing run.");
  cmd->add_option("dirs", o->sources, "Directories holding the collections to merge")->required();
  cmd->add_flag("--skip-bad", o->merge.skipBad,
                "Leave out the lines of a source that are not problem records, and count them (without it such "
                "a source is refused and nothing is merged)");
  cmd->add_option("--into", o->into, "Directory of the collection to merge into (created when missing)")->required();
  cmd->callback([o, &context] { context.exitStatus = runMerge(*o, context); });
}

}  // namespace twomover
