#pragma once
// A composing run from its start to its end, the same behind the terminal and the
// window: prepare (settings, goals, lock, collection), seed, compose with one
// composer or several side by side, and the final save. It prints nothing: what the
// user must read comes back as messages, with a status.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "composer/compose.h"
#include "composer/composer_host.h"
#include "composer/composing_run.h"
#include "composer/engine_state.h"
#include "files/collection.h"
#include "files/collection_lock.h"
#include "solver/verdict_kinds.h"

namespace twomover {

enum class RunStatus {
  kOk,
  kBadInput,  // unfit settings, or goals they can never meet: nothing composed, nothing written
  kIoError,   // a file that cannot be read or written, another run on the collection, a failure
};

// Why no problem composed (or improved) within `settings` can meet `goals`, "" when
// some can: refused at the start, since the search would run for ever storing nothing.
// `name` names the settings in the words ("set_figure.txt").
std::string goalsBeyondSettings(const QualityGoals& goals, const MaterialSettings& settings, VerdictKind kind,
                                const std::string& name = "set_figure.txt");

struct RunReport {
  RunStatus status = RunStatus::kOk;
  std::vector<std::string> messages;  // for the user, in the order they arose
  void fail(RunStatus s, std::string message) {
    status = s;
    messages.push_back(std::move(message));
  }
};

struct RunRequest {
  std::filesystem::path dir = ".";
  ComposeLimits limits;
  std::uint64_t seed = 0;
  int jobs = 1;  // composers side by side
  std::string author{kComposerAuthor};
};

class RunLifecycle {
 public:
  explicit RunLifecycle(RunRequest request);
  ~RunLifecycle();
  RunLifecycle(const RunLifecycle&) = delete;
  RunLifecycle& operator=(const RunLifecycle&) = delete;

  // Reads the settings (creating the file with defaults when it is missing), refuses
  // unfit ones and goals they can never meet (nothing is written then), takes the
  // collection's lock (held until the run ends), reads the collection and makes sure
  // the directory can take a new collection file. Notes on the settings come back
  // as messages too.
  RunReport prepare();

  const MaterialSettings& settings() const { return state_->settings; }
  std::int32_t problemCount() const;
  // What a host shows: the board and the counters of the run.
  const EngineState& display() const;

  // The composers' loop; tests put their own in its place.
  using Loop = std::function<void(EngineState& state, ComposerHost& host, ComposingRun& run)>;
  // Composes until the host asks to stop or a limit is reached: one composer in this
  // thread, several in threads of their own. A composer that fails stops the run;
  // every problem stored is kept for the final save.
  void compose(ComposerHost& host, const Loop& loop = {});
  // Saves once more when the last save failed, and says how the run ended.
  RunReport finish();

 private:
  RunRequest request_;
  std::unique_ptr<EngineState> state_;
  std::unique_ptr<EngineState> display_;
  ProblemCollection collection_;
  std::optional<CollectionLock> lock_;
  std::unique_ptr<ComposingRun> run_;
  std::string failure_;
};

}  // namespace twomover
