// twomover compose, and plain twomover: the composition loop in a working directory.
#include <sched.h>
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
#include "composer/random_position.h"
#include "composer/run_lifecycle.h"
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

int exitStatusOf(RunStatus status) {
  switch (status) {
    case RunStatus::kOk: return kExitOk;
    case RunStatus::kBadInput: return kExitBadInput;
    case RunStatus::kIoError: return kExitIoError;
  }
  return kExitIoError;
}

int reported(const RunReport& report, CommandContext& c) {
  for (const std::string& message : report.messages) c.err << "twomover: " << message << "\n";
  return exitStatusOf(report.status);
}

RunRequest requestOf(const ComposeOptions& o) {
  RunRequest request;
  request.dir = o.dir;
  request.limits = o.limits;
  request.seed = o.seed ? *o.seed : clockSeed();
  request.jobs = resolvedJobs(o.jobs);
  return request;
}

int composeHeadless(const ComposeOptions& o, CommandContext& c) {
  RunLifecycle run(requestOf(o));
  if (const int status = reported(run.prepare(), c); status != kExitOk) return status;
  installStopSignals();
  TerminalHost host(run.display(), c.out, c.err, isatty(STDERR_FILENO) == 1);
  run.compose(host);
  host.finish();
  return reported(run.finish(), c);
}

// The cores this process may run on (its CPU affinity, which taskset, cgroups and
// batch systems narrow), not every core of the machine.
int coreCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int resolvedJobs(int jobs) { return jobs == 0 ? coreCount() : jobs; }

// More composers than cores only share them; far more would exhaust the threads or
// the memory (each composer holds its own state).
int maxJobs() { return kMaxJobsPerCore * coreCount(); }

#ifdef TWOMOVER_HAS_WINDOW
int composeWindowed(const ComposeOptions& o, CommandContext& c) {
  installStopSignals();
  return exitStatusOf(runWindowedComposer(requestOf(o), c.err));
}
#endif

int runCompose(const ComposeOptions& o, CommandContext& c) {
  if (o.jobs > maxJobs()) {
    const int cores = coreCount();
    c.err << "twomover: --jobs " << o.jobs << " is too many: at most " << maxJobs() << " on the " << cores
          << (cores == 1 ? " core" : " cores") << " this run may use (" << kMaxJobsPerCore << " per core)\n";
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

int composeByDefault(CommandContext& context, VerdictKind kind) {
  ComposeOptions o;
  o.limits.kind = kind;
  return runCompose(o, context);
}

CLI::Option* addThreatsFlag(CLI::App& app, VerdictKind& kind) {
  return app.add_flag_callback(
      "--threats", [&kind] { kind = VerdictKind::kThreat; },
      "Compose sound threat two-movers instead of block problems: exactly one key, quiet (no check, no capture) "
      "and threatening mate, no short mate, and at least the settings' least number of defences, counted as "
      "the Black moves after which no threat mates (no king move needed)");
}

void addComposeCommand(CLI::App& app, CommandContext& context) {
  auto o = std::make_shared<ComposeOptions>();
  CLI::App* cmd = app.add_subcommand("compose", "Compose problems into sadachi.pos, as configured in set_figure.txt");
  cmd->add_flag("--headless", o->headless, "No window: progress on stderr, each problem on stdout");
  cmd->add_option("--dir", o->dir, "Working directory holding set_figure.txt and sadachi.pos")->default_val(".");
  // Leaving a limit out means none; 0 would stop before the first position.
  cmd->add_option("--problems", o->limits.maxProblems, "Stop after so many accepted problems (no limit without it)")
      ->check(atLeast(1));
  cmd->add_option("--positions", o->limits.maxPositions,
                  "Stop after so many generated positions (no limit without it)")
      ->check(atLeast(1));
  cmd->add_option("--seconds", o->limits.maxSeconds, "Stop after so many seconds (no limit without it)")
      ->check(moreThanZero());
  cmd->add_option_function<std::uint64_t>("--seed", [o](const std::uint64_t& s) { o->seed = s; },
                                          "Seed of the random positions: the same seed and settings give the "
                                          "same sadachi.pos")
      ->check(seedNumber());
  cmd->add_flag("--no-pause", o->limits.noPause, "Skip the ten-second pauses after every pauseInterval positions");
  cmd->add_flag("--any-key-piece", o->limits.anyKeyPiece,
                "With key piece \"любая\": each problem may have its key by any piece (otherwise the first "
                "problem kept fixes the piece for the run); always so with --improve");
  cmd->add_option("--jobs", o->jobs,
                  "Composers side by side, one per core with 0. They share the collection, the key piece "
                  "and the stop options (counted for all together); each pauses after every pauseInterval "
                  "of its own positions")
      ->default_val(1)
      ->check(atLeast(0));
  CLI::Option* improve = cmd->add_flag("--improve", o->limits.improve,
                "Improve every sound problem found (add, remove, move or change men within the settings' "
                "counts, which become upper bounds) before it is stored: toward a higher score, or with "
                "quality goals toward them. Only problems without dead wood, dual-free, without a king key "
                "(unless line 14 names the king) and, when Black has men besides the king, with two different "
                "mates after their defences are stored (also with --theme); when Black has a piece and no "
                "--theme is asked for, also with three variations, a mate after a piece's defence and a "
                "score of 75 or more; each keeps its own key piece");
  CLI::Option* budget =
      cmd->add_option("--budget", o->limits.improveOptions.budget,
                      "Changes tried per problem with --improve (default 2000; with quality goals, " +
                          std::to_string(towardGoalsOptions().budget) + ")")
          ->check(atLeast(1))
          ->needs(improve);
  addThreatsFlag(*cmd, o->limits.kind);
  addGoalOptions(*cmd, o->limits.goals);
  cmd->callback([o, budget, &context] {
    std::optional<std::int32_t> given;
    if (budget->count() > 0) given = o->limits.improveOptions.budget;
    o->limits.improveOptions = improveOptionsFor(o->limits.goals, given);
    if (given) o->limits.themeSearch.budget = *given;
    context.exitStatus = runCompose(*o, context);
  });
}

}  // namespace twomover
