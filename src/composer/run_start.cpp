#include "composer/run_start.h"

#include <ostream>

#include "files/collection.h"
#include "files/settings.h"

namespace twomover {

int prepareComposingRun(EngineState& state, const std::filesystem::path& dir, std::optional<CollectionLock>& lock,
                        std::ostream& err) {
  try {
    const FileReport settings = loadMaterialSettings(state, dir);
    if (settings.created)
      err << "twomover: " << settings.path.string() << " did not exist; created it with default settings\n";
    const std::vector<std::string> faults = validateMaterialSettings(state.settings);
    if (!faults.empty()) {
      for (const std::string& fault : faults) err << "twomover: " << settings.path.string() << ": " << fault << "\n";
      err << "twomover: nothing composed; correct the settings and start again\n";
      return 2;
    }
    for (const std::string& note : settingsNotes(state.settings))
      err << "twomover: " << settings.path.string() << ": " << note << "\n";
    // Held from before the collection is read, so that no other run's problems
    // are missing from this run's copy.
    lock.emplace(dir);
    loadProblemCollection(state, dir);
    checkCollectionWritable(dir);
  } catch (const FileError& e) {
    err << "twomover: " << e.what() << "; nothing composed\n";
    return 1;
  }
  return 0;
}

}  // namespace twomover
