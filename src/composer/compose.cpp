#include "composer/compose.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "composer/economy.h"
#include "composer/random_position.h"
#include "composer/composing_run.h"
#include "files/collection.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "solver/explain.h"
#include "solver/verdict_kinds.h"

namespace twomover {

std::string positionsText(std::int64_t generated) {
  return "Сгенерировано  позиций - " + std::to_string(generated);
}

std::string pauseText(std::int64_t sincePause, std::int64_t generated) {
  return "Сгенерировано  позиций - " + std::to_string(sincePause) + " / " + std::to_string(generated);
}

int pauseMilliseconds(double maxSeconds, double elapsedSeconds) {
  constexpr int kPause = 10000;
  if (maxSeconds <= 0) return kPause;
  const double left = std::ceil((maxSeconds - elapsedSeconds) * 1000);
  return left >= kPause ? kPause : left <= 0 ? 0 : static_cast<int>(left);
}

std::string problemsText(std::int32_t problemCount, bool lastSaveFailed) {
  // A failed save must not look like success: the count says it is not on disk yet.
  return "Всего задач - " + std::to_string(problemCount) + (lastSaveFailed ? " (не сохранено)" : "");
}

namespace {

// Strips what the sound problem on the board does not need, keeping its key and the
// key's piece. False when the thinned position is not sound.
bool thinProblem(EngineState& s, ComposerHost& host) {
  s.composer.acceptedKey = s.search.foundKey;
  const std::int32_t keyPiece = s.search.keyPiece;
  host.drawBoard(s.search.board);
  economisePosition(s.search, s.composer.kind, s.composer.acceptedKey, keyPiece);
  economisePosition(s.search, s.composer.kind, s.composer.acceptedKey, keyPiece);
  return s.search.keyCount == 1 && s.search.keyPiece == keyPiece;
}

// Whether the run keeps the thinned sound problem on the board: it meets every goal.
// Judged only when goals are set; a miss is shown to the host.
bool keepsProblem(EngineState& s, ComposerHost& host, const QualityGoals& goals) {
  if (!goals.any()) return true;
  const GoalMisses misses = missedGoals(goals, judgeOfKind(s));
  if (misses.none()) return true;
  host.problemMissedGoals(goals, misses);
  return false;
}

// Appends the kept problem on the board to the run's collection and saves it, unless
// it is a repeat.
void storeProblem(EngineState& s, ComposerHost& host, const ComposeLimits& limits, ComposingRun& run) {
  host.drawBoard(s.search.board);
  // Another composer may have fixed another key piece, or reached the last problem
  // asked for, in the same instant.
  const ComposingRun::Stored stored = run.store(s.search.board, s.search.keyPiece, limits.maxProblems);
  if (stored.repeat) ++s.composer.repeatsFound;
  if (!stored.accepted) return;
  host.setLabelText(kProblemCountLabel, problemsText(stored.problemCount, !stored.save.ok));
  host.problemStored({s.search.board, stored.problemCount, boardToFen(s.search.board), recordedKeyName(s.search),
                      stored.save.ok, stored.save.message});
}

}  // namespace

void composeProblems(EngineState& s, ComposerHost& host, const ComposeLimits& limits, ComposingRun& run) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  auto elapsedSeconds = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  std::int64_t generatedHere = 0;
  // Positions are reported to the run in batches, so that composers side by side do
  // not fight over one counter for every position; the rest on the way out.
  std::int64_t unreported = 0;
  struct ReportRest {
    ComposingRun& run;
    std::int64_t& unreported;
    ~ReportRest() { run.countPositions(unreported); }
  } reportRest{run, unreported};
  // What the labels show: the whole run's count.
  auto totalPositions = [&] { return run.positionsGenerated() + unreported; };
  KeyPieceRule& rule = run.keyPieceRule();
  // A long search must not keep a stop request waiting: it ends with the best it found.
  ImproveOptions improveOptions = limits.improveOptions;
  improveOptions.keepGoing = [&host](const ImproveResult&, std::int32_t) { return !host.closeRequested(); };
  // The climb to the floor goes as far as one toward goals.
  ImproveOptions floorOptions = towardGoalsOptions();
  floorOptions.keepGoing = improveOptions.keepGoing;
  // The floor is held as goals: what the run keeps meets both.
  const QualityGoals keptGoals = withFloor(limits.goals, limits.floor);
  // A least score is no place to climb toward: stepping five points at a time the climb
  // stops at the bar, where the climb of the score goes on. It is held at the end.
  const auto withoutLeastScore = [](QualityGoals goals) {
    goals.minScore = 0;
    return goals;
  };
  const ProblemScorer scorer = flooredScorer(withoutLeastScore(limits.floor));
  const bool floorOnly = !withoutLeastScore(limits.goals).any();
  const QualityGoals climbGoals = floorOnly ? withoutLeastScore(keptGoals) : keptGoals;
  s.search.minDefences = s.settings.minDefences;
  s.composer.kind = run.problemKind();
  s.composer.positionsSincePause = 0;
  for (;;) {
    if (host.closeRequested()) return;
    if (limits.maxProblems > 0 && run.problemsAccepted() >= limits.maxProblems) return;
    if (limits.maxPositions > 0 && generatedHere >= limits.maxPositions) return;
    if (limits.maxSeconds > 0 && elapsedSeconds() >= limits.maxSeconds) return;

    if (!limits.noPause && s.composer.positionsSincePause >= s.settings.pauseInterval) {
      host.setLabelText(kPositionCountLabel, pauseText(s.composer.positionsSincePause, totalPositions()));
      host.composersPausing(1, 1);
      host.sleepMilliseconds(pauseMilliseconds(limits.maxSeconds, elapsedSeconds()));
      host.composersPausing(0, 1);
      s.composer.positionsSincePause = 0;
    }
    if (s.composer.positionsSinceRefresh == 100) {
      host.setLabelText(kPositionCountLabel, positionsText(totalPositions()));
      s.composer.positionsSinceRefresh = 0;
    }

    const bool towardTheme = limits.improve && searchesTowardThemes(limits.goals);
    clearBoard(s);
    if (towardTheme)
      placeThemeStart(s, configuredMaterial(s.settings), limits.goals);
    else if (limits.improve)
      placeRandomPosition(s, startMaterial(s, configuredMaterial(s.settings), limits.improveOptions));
    else
      placeRandomPosition(s);
    ++s.composer.positionsSincePause;
    ++s.composer.positionsGenerated;
    ++s.composer.positionsSinceRefresh;
    ++generatedHere;
    if (++unreported == 256) {
      run.countPositions(unreported);
      unreported = 0;
    }
    if (s.search.inCheck != 0) continue;

    if (towardTheme) {
      // Every start is searched from, sound or not; the key piece is one more goal.
      const std::int32_t required = rule.fixedPiece();
      host.drawBoard(s.search.board);
      ThemeSearchOptions options = limits.themeSearch;
      options.keepGoing = [&host] { return !host.closeRequested(); };
      const ThemeSearchResult found =
          searchTowardTheme(s, configuredMaterial(s.settings), keptGoals, required, options);
      const bool kept = found.found && keyPieceAllowed(required, s.search.keyPiece) &&
                        keepsProblem(s, host, keptGoals);
      if (!kept || !rule.settles(s.search.keyPiece)) continue;
      storeProblem(s, host, limits, run);
      continue;
    }

    // Only "exactly one key, and which" is asked, so the decision form suffices.
    isSoundOfKind(s.search, s.composer.kind);
    if (s.search.keyCount != 1) continue;
    // The piece the key must be made by; 0 while any piece may make it.
    std::int32_t required = rule.fixedPiece();
    const bool pieceOpen = required == 0;
    const bool judged = keptGoals.any();
    bool kept = false;
    if (limits.improve && judged) {
      // Toward goals every sound problem is a start, whatever its key: the search takes
      // the required key piece as one more goal, and strips what serves none.
      s.composer.acceptedKey = s.search.foundKey;
      host.drawBoard(s.search.board);
      ImproveResult improved = improveTowardGoals(s, configuredMaterial(s.settings),
                                                  floorOnly ? floorOptions : improveOptions, climbGoals, required);
      kept = s.search.keyCount == 1 && keyPieceAllowed(required, s.search.keyPiece);
      // Without goals of the user's, the floor is only where the climb of the score
      // starts: it reaches Black force far more often toward the floor's steps than
      // toward points, and the penalty keeps it there.
      if (kept && floorOnly && meetsGoals(climbGoals, judgeOfKind(s))) {
        const ImproveResult above =
            improveProblem(s, configuredMaterial(s.settings), improveOptions, s.search.keyPiece, scorer);
        improved.scoreAfter = std::max(improved.scoreAfter, above.scoreAfter);
      }
      host.problemImproved(improved.scoreBefore, improved.scoreAfter);
    } else {
      // With any piece allowed, the first kept problem fixes the piece. Without goals
      // every sound problem is kept, so this one fixes it now; with goals it is thinned
      // and judged with its own piece in force, and fixes it only if it is kept.
      if (pieceOpen && !judged && !rule.settles(s.search.keyPiece)) continue;
      if (!keyPieceAllowed(required, s.search.keyPiece)) continue;
      required = s.search.keyPiece;

      // The step where a sound problem is decided on: thinned, improved when asked, then
      // held to the goals.
      kept = thinProblem(s, host);
      if (kept && limits.improve) {
        const ImproveResult improved =
            improveProblem(s, configuredMaterial(s.settings), improveOptions, required, scorer);
        host.problemImproved(improved.scoreBefore, improved.scoreAfter);
      }
    }
    if (kept && limits.floor.any()) kept = stripDeadWood(s.search, s.composer.kind);
    kept = kept && keepsProblem(s, host, keptGoals);
    if (!kept) continue;
    if (pieceOpen && judged ? !rule.settles(s.search.keyPiece) : s.search.keyPiece != required) continue;
    storeProblem(s, host, limits, run);
  }
}

}  // namespace twomover
