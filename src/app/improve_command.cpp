// twomover improve: polishes one problem given as FEN with the improvement search.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/cli.h"
#include "app/commands.h"
#include "app/goal_options.h"
#include "composer/improve.h"
#include "composer/stop_signals.h"
#include "composer/theme_search.h"
#include "composer/random_position.h"
#include "files/settings.h"
#include "library/solution_text.h"
#include "quality/goals.h"
#include "quality/judgement.h"
#include "composer/run_lifecycle.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "solver/verdict_kinds.h"
#include "solver/explain.h"
#include "solver/solver.h"

namespace twomover {
namespace {

struct ImproveCommandOptions {
  std::string fen;
  std::string dir;
  std::int32_t budget = 10000;
  std::uint64_t seed = 1;
  std::optional<std::int32_t> minDefences;
  QualityGoals goals;
  VerdictKind kind = VerdictKind::kBlock;
};

// The settings the search works within: those of `dir` when it holds a settings
// file, else the defaults.
MaterialSettings settingsFor(const ImproveCommandOptions& o, CommandContext& c, bool& ok) {
  MaterialSettings m = kDefaultMaterialSettings;
  ok = true;
  if (!o.dir.empty()) {
    const std::filesystem::path file = std::filesystem::path(o.dir) / std::string(kSettingsFileName);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
      c.err << "twomover improve: " << file.string() << " does not exist\n";
      ok = false;
      return m;
    }
    m = readMaterialSettings(o.dir).settings;
    const std::vector<std::string> errors = validateMaterialSettings(m);
    for (const std::string& e : errors) c.err << "twomover improve: " << file.string() << ": " << e << "\n";
    if (!errors.empty()) {
      ok = false;
      return m;
    }
  }
  if (o.minDefences) m.minDefences = *o.minDefences;
  return m;
}

int runImprove(const ImproveCommandOptions& o, CommandContext& c) {
  auto s = std::make_unique<EngineState>();
  try {
    s->search.board = parseFen(o.fen);
  } catch (const FenError& e) {
    c.err << "twomover improve: bad FEN '" << o.fen << "': " << e.what() << "\n";
    return kExitBadInput;
  }
  bool ok = true;
  try {
    s->settings = settingsAdmitting(settingsFor(o, c, ok), s->search.board);
  } catch (const FileError& e) {
    c.err << "twomover improve: " << e.what() << "\n";
    return kExitIoError;
  }
  if (!ok) return kExitBadInput;
  s->search.minDefences = s->settings.minDefences;
  s->composer.kind = o.kind;
  if (const std::string fault = materialFault(s->search.board); !fault.empty()) {
    c.err << "twomover improve: '" << o.fen << "': illegal position: " << fault << "\n";
    return kExitBadInput;
  }
  blackKingInCheck(s->search);
  if (s->search.inCheck != 0) {
    c.err << "twomover improve: '" << o.fen << "': the Black king is in check, so it cannot be White's move\n";
    return kExitBadInput;
  }
  whiteKingInCheck(s->search);
  if (s->search.inCheck != 0) {
    c.err << "twomover improve: '" << o.fen << "': the White king is in check; a problem's diagram has no king "
          << "in check\n";
    return kExitBadInput;
  }
  // The search stays within the settings' material and the position's men.
  if (const std::string why = goalsBeyondSettings(o.goals, s->settings, o.kind,
                                                  o.dir.empty() ? "the default set_figure.txt"
                                                                : (std::filesystem::path(o.dir) / std::string(kSettingsFileName)).string());
      !why.empty()) {
    c.err << "twomover improve: " << why << "\n";
    return kExitBadInput;
  }
  if (!isSoundOfKind(s->search, o.kind)) {
    const std::string why = verdictWords(s->search, o.kind);
    if (o.kind == VerdictKind::kThreat)
      c.err << "twomover improve: '" << o.fen << "' is not a sound threat problem with a quiet threatening key and "
            << s->search.minDefences << " or more defences (" << why << "); only a sound problem can be improved\n";
    else
      c.err << "twomover improve: '" << o.fen << "' is not a sound problem (" << why
            << "); only a sound problem can be improved"
            << (isSoundOfKind(s->search, VerdictKind::kThreat) ? "; it is a sound threat problem: add --threats" : "")
            << "\n";
    return kExitBadInput;
  }
  const MaterialCounts limits = materialAdmitting(configuredMaterial(s->settings), s->search.board);
  const std::int32_t requiredKeyPiece = s->settings.requiredKeyPiece;

  const bool towardGoals = o.goals.any();
  // Without goals the search keeps the key's piece; a key by another piece than the
  // settings ask for can only be climbed toward as a goal.
  if (!towardGoals && !keyPieceAllowed(requiredKeyPiece, s->search.keyPiece)) {
    c.err << "twomover improve: '" << o.fen << "': its key 1." << recordedKeyName(s->search)
          << " is not made by the piece the settings ask for (line 14: " << s->settings.keyPieceName
          << "); give a quality goal to climb toward such a key, or settings that allow this one\n";
    return kExitBadInput;
  }

  seedRandom(*s, o.seed);
  ImproveOptions options = towardGoals ? towardGoalsOptions() : ImproveOptions{};
  options.budget = o.budget;
  options.patience = 0;
  // A long search shows how far it is, and Ctrl-C or SIGTERM end it with the best found.
  installStopSignals();
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastShown = Clock::now();
  bool stopped = false;
  options.keepGoing = [&](const ImproveResult& soFar, std::int32_t best) {
    if (stopSignalled()) {
      stopped = true;
      return false;
    }
    if (Clock::now() - lastShown < std::chrono::seconds(2)) return true;
    lastShown = Clock::now();
    c.err << "twomover improve: " << soFar.tried << " of " << options.budget << " changes tried, " << soFar.sound
          << " sound, ";
    if (towardGoals)
      c.err << (best >= 0 ? std::string("goals met") : std::to_string(goalSteps(best)) + " steps from the goals");
    else
      c.err << "best score " << best;
    c.err << "\n" << std::flush;
    return true;
  };
  ImproveResult r;
  if (searchesTowardThemes(o.goals)) {
    r = improveTowardTheme(*s, limits, o.goals, requiredKeyPiece, o.budget, [&](std::int32_t tried) {
      if (stopSignalled()) stopped = true;
      if (!stopped && Clock::now() - lastShown >= std::chrono::seconds(2)) {
        lastShown = Clock::now();
        c.err << "twomover improve: " << tried << " of " << o.budget << " changes tried\n" << std::flush;
      }
      return !stopped;
    });
  } else {
    r = towardGoals ? improveTowardGoals(*s, limits, options, o.goals, requiredKeyPiece)
                    : improveProblem(*s, limits, options, requiredKeyPiece);
  }
  const Judgement judgement = judgeOfKind(*s);
  c.out << boardToFen(s->search.board) << "\n";
  if (towardGoals) {
    QualityGoals goals = o.goals;
    goals.keyPiece = requiredKeyPiece;
    const GoalMisses misses = missedGoals(goals, judgement);
    if (misses.none()) {
      c.out << "goals met (" << goalsText(goals) << ")";
    } else {
      c.out << "goals not met, missed:";
      for (const GoalRow& row : goalTable())
        if (misses.has(row.goal)) c.out << " " << goalText(goals, row.goal);
    }
    c.out << "; score " << r.scoreBefore << " -> " << r.scoreAfter;
  } else if (r.improved())
    c.out << "improved: score " << r.scoreBefore << " -> " << r.scoreAfter;
  else
    c.out << "no better problem found: score " << r.scoreBefore;
  c.out << " (" << r.tried << " changes tried, " << r.sound << " sound, " << r.kept << " kept"
        << (stopped ? "; stopped early" : "") << ")\n\n";
  c.out << solutionText(judgement, s->search.board, SolutionStyle::terminal());
  c.out.flush();
  return kExitOk;
}

}  // namespace

void addImproveCommand(CLI::App& app, CommandContext& context) {
  auto o = std::make_shared<ImproveCommandOptions>();
  CLI::App* cmd = app.add_subcommand(
      "improve", "Improve one sound problem (White to move) by small changes that keep it sound, with a key of the "
                 "piece the settings name (any by default), and raise its score, or with quality goals climb "
                 "toward them; print the result with its analysis");
  cmd->add_option("fen", o->fen, "The problem (quote the FEN)")->required();
  cmd->add_option("--budget", o->budget, "Changes to try")->default_val(o->budget)->check(atLeast(1));
  cmd->add_option("--seed", o->seed, "Seed of the random changes: the same seed gives the same result")
      ->default_val(o->seed)
      ->check(seedNumber());
  cmd->add_option("--dir", o->dir,
                  "Directory whose set_figure.txt gives the material allowed, the Black king's zone, the White "
                  "pawns' highest rank, the key piece and the least number of defences (default: the default "
                  "settings)");
  cmd->add_option_function<std::int32_t>(
         "--min-defences", [o](const std::int32_t& n) { o->minDefences = n; },
         "Least number of Black defences after the key (default: from the settings)")
      ->check(atLeast(0));
  addThreatsFlag(*cmd, o->kind)->description(
      "The problem is a threat two-mover: it must stay sound with a quiet threatening key, its defences counted as "
      "the Black moves after which no threat mates");
  addGoalOptions(*cmd, o->goals, "Quality goals (the search climbs toward them instead of the score)");
  cmd->callback([o, &context] { context.exitStatus = runImprove(*o, context); });
}

}  // namespace twomover
