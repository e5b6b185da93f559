// twomover compose, and plain twomover: the composition loop in a working directory.
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>
#include <memory>
#include <optional>

#include "app/cli.h"
#include "app/commands.h"
#include "app/goal_options.h"
#include "app/terminal_host.h"
#include "composer/compose.h"
#include "composer/improve.h"
#include "composer/parallel.h"
#include "composer/random_position.h"
#include "composer/run_start.h"
#include "composer/shared_run.h"
#include "files/collection.h"
#include "files/settings.h"
#ifdef TWOMOVER_HAS_WINDOW
#include "window/window_app.h"
#endif

namespace twomover {

namespace {

struct ComposeOptions {
  bool headless = false;
  std::string dir = ".";
  ComposeLimits limits;
  std::optional<std::uint64_t> seed;
  int jobs = 1;
};

inline constexpr int kMaxJobsPerCore = 4;
int resolvedJobs(int jobs);
int maxJobs();

// Every accepted problem must reach the file before we go: the exit status of the
// last try after a failed save.
int finalSave(const SaveResult& again, std::int32_t problemCount, CommandContext& c) {
  if (again) return kExitOk;
  c.err << "twomover: " << again.message << "; " << problemCount << " problems are not all on disk\n";
  return kExitIoError;
}

int stoppedByError(const std::string& failure, CommandContext& c) {
  c.err << "twomover: composing stopped: " << failure << "\n";
  return kExitIoError;
}

int composeHeadless(const ComposeOptions& o, CommandContext& c) {
  auto state = std::make_unique<EngineState>();
  fillShadeGrid(*state);
  state->authorName = "Computer";
  const std::filesystem::path dir = o.dir;
  std::optional<CollectionLock> lock;  // held until the last save
  if (const int status = prepareComposingRun(*state, dir, lock, c.err); status != 0) return status;
  if (const std::string why = goalsBeyondSettings(o.limits.goals, state->settings); !why.empty()) {
    c.err << "twomover: " << why << "\n";
    return kExitBadInput;
  }
  const std::uint64_t seed = o.seed ? *o.seed : clockSeed();
  installStopSignals();
  const bool interactive = isatty(STDERR_FILENO) == 1;
  const int jobs = resolvedJobs(o.jobs);
  // Composing that stops on an error (a composer that cannot start, memory run
  // out) still saves every problem stored, and ends with status 1.
  std::string failure;
  if (jobs == 1) {
    seedRandom(*state, seed);
    TerminalHost host(*state, c.out, c.err, interactive);
    try {
      composeProblems(*state, host, dir, o.limits);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    host.finish();
    if (failure.empty() && !host.lastSaveFailed()) return kExitOk;
    const int saved = finalSave(writeProblemCollection(state->collection, dir), state->collection.problemCount, c);
    return failure.empty() ? saved : stoppedByError(failure, c);
  }
  SharedRun shared(state->collection, dir, state->settings.requiredKeyPiece);
  auto display = std::make_unique<EngineState>(*state);
  TerminalHost host(*display, c.out, c.err, interactive);
  try {
    composeInParallel(*state, jobs, host, *display, shared, o.limits, seed);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  host.finish();
  if (failure.empty() && !shared.lastSaveFailed()) return kExitOk;
  const int saved = finalSave(shared.saveAgain(), shared.problemCount(), c);
  return failure.empty() ? saved : stoppedByError(failure, c);
}

int coreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

int resolvedJobs(int jobs) { return jobs == 0 ? coreCount() : jobs; }

// More composers than cores only share them; far more would exhaust the threads or
// the memory (each composer holds its own state).
int maxJobs() { return kMaxJobsPerCore * coreCount(); }

#ifdef TWOMOVER_HAS_WINDOW
int composeWindowed(const ComposeOptions& o, CommandContext& c) {
  const std::uint64_t seed = o.seed ? *o.seed : clockSeed();
  const std::filesystem::path dir = o.dir;
  installStopSignals();
  const int jobs = resolvedJobs(o.jobs);
  if (jobs == 1) return runWindowedComposer(dir, o.limits, seed, c.err);
  // The composers run in worker threads; this thread keeps the window alive.
  return runWindowedLoop(
      dir, seed,
      [&](EngineState& state, ComposerHost& host) {
        SharedRun shared(state.collection, dir, state.settings.requiredKeyPiece);
        auto display = std::make_unique<EngineState>(state);
        try {
          composeInParallel(state, jobs, host, *display, shared, o.limits, seed);
        } catch (...) {
          // The window saves what the composers stored before it reports the error.
          state.collection = shared.collection();
          throw;
        }
        // The window saves once more at the end if the writer's last save failed:
        // it must write what the composers stored.
        state.collection = shared.collection();
        return shared.lastSaveFailed();
      },
      c.err);
}
#endif

int runCompose(const ComposeOptions& o, CommandContext& c) {
  if (o.jobs > maxJobs()) {
    c.err << "twomover: --jobs " << o.jobs << " is too many: at most " << maxJobs() << " on this machine ("
          << kMaxJobsPerCore << " per core)\n";
    return kExitBadInput;
  }
#ifdef TWOMOVER_HAS_WINDOW
  if (!o.headless) {
    if (displayAvailable()) return composeWindowed(o, c);
    c.err << "twomover: no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set); "
             "composing without a window\n";
  }
#endif
  return composeHeadless(o, c);
}

}  // namespace

int composeByDefault(CommandContext& context) { return runCompose(ComposeOptions{}, context); }

void addComposeCommand(CLI::App& app, CommandContext& context) {
  auto o = std::make_shared<ComposeOptions>();
  CLI::App* cmd = app.add_subcommand("compose", "Compose problems into sadachi.pos, as configured in set_figure.txt");
  cmd->add_flag("--headless", o->headless, "No window: progress on stderr, each problem on stdout");
  cmd->add_option("--dir", o->dir, "Working directory holding set_figure.txt and sadachi.pos")->default_val(".");
  cmd->add_option("--problems", o->limits.maxProblems, "Stop after so many accepted problems")
      ->check(atLeast(0));
  cmd->add_option("--positions", o->limits.maxPositions, "Stop after so many generated positions")
      ->check(atLeast(0));
  cmd->add_option("--seconds", o->limits.maxSeconds, "Stop after so many seconds")->check(atLeast(0));
  cmd->add_option_function<std::uint64_t>("--seed", [o](const std::uint64_t& s) { o->seed = s; },
                                          "Seed of the random positions: the same seed and settings give the "
                                          "same sadachi.pos");
  cmd->add_flag("--no-pause", o->limits.noPause, "Skip the ten-second pauses after every pauseInterval positions");
  cmd->add_option("--jobs", o->jobs,
                  "Composers side by side, one per core with 0. They share the collection, the key piece "
                  "and the stop options (counted for all together); each pauses after every pauseInterval "
                  "of its own positions")
      ->default_val(1)
      ->check(atLeast(0));
  CLI::Option* improve = cmd->add_flag("--improve", o->limits.improve,
                "Improve every sound problem found (add, remove, move or change men within the settings' "
                "counts, which become upper bounds) before it is stored: toward a higher score, or with "
                "quality goals toward them");
  CLI::Option* budget =
      cmd->add_option("--budget", o->limits.improveOptions.budget,
                      "Changes tried per problem with --improve (default 2000; with quality goals, " +
                          std::to_string(towardGoalsOptions().budget) + ")")
          ->check(atLeast(1))
          ->needs(improve);
  addGoalOptions(*cmd, o->limits.goals);
  cmd->callback([o, budget, &context] {
    // With goals the search climbs toward them, and farther.
    if (o->limits.improve && o->limits.goals.any()) {
      const std::int32_t given = o->limits.improveOptions.budget;
      o->limits.improveOptions = towardGoalsOptions();
      if (budget->count() > 0) o->limits.improveOptions.budget = given;
    }
    context.exitStatus = runCompose(*o, context);
  });
}

}  // namespace twomover
