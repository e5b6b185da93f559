#pragma once
// What a composing run does before its first position, in the terminal and in the
// window alike.
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "files/collection_lock.h"
#include "rules/engine_state.h"

namespace twomover {

// Reads the settings (creating the file with defaults when it is missing) and
// refuses unfit ones, says what may not mean what was written, takes the
// collection's lock into `lock` (one writer per collection; the caller holds it
// until its last save), reads the collection, and makes sure the directory can
// take a new collection file. Returns 0, or the exit status to end with: 2 for
// unfit settings (nothing is written then), 1 when another run writes the
// collection or a file cannot be read or written. Messages go to `err`.
int prepareComposingRun(EngineState& state, const std::filesystem::path& dir, std::optional<CollectionLock>& lock,
                        std::ostream& err);

}  // namespace twomover
