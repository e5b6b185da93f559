#include "composer/compose.h"

#include <chrono>

#include "composer/economy.h"
#include "composer/random_position.h"
#include "composer/shared_run.h"
#include "files/collection.h"
#include "files/collection_index.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "solver/explain.h"
#include "solver/solver.h"

namespace twomover {

std::string positionsText(std::int64_t generated) {
  return "Сгенерировано  позиций - " + std::to_string(generated);
}

std::string pauseText(std::int64_t sincePause, std::int64_t generated) {
  return "Сгенерировано  позиций - " + std::to_string(sincePause) + " / " + std::to_string(generated);
}

std::string problemsText(std::int32_t problemCount, bool lastSaveFailed) {
  // A failed save must not look like success: the count says it is not on disk yet.
  return "Всего задач - " + std::to_string(problemCount) + (lastSaveFailed ? " (не сохранено)" : "");
}

namespace {

// Strips what the sound problem on s.board does not need, keeping its key (made by
// settings.requiredKeyPiece). False when the thinned position is not sound.
bool thinProblem(EngineState& s, ComposerHost& host) {
  s.acceptedKey = s.foundKey;
  host.drawBoard(s);
  economisePosition(s);
  economisePosition(s);
  return s.keyCount == 1 && s.keyPiece == s.settings.requiredKeyPiece;
}

// Whether the run keeps the thinned sound problem on s.board: it meets every goal.
// Judged only when goals are set; a miss is shown to the host. The solver's fields
// (keyCount, foundKey, keyPiece) come back as they were.
bool keepsProblem(EngineState& s, ComposerHost& host, const QualityGoals& goals) {
  if (!goals.any()) return true;
  const std::int32_t keyCount = s.keyCount;
  const KeyMove foundKey = s.foundKey;
  const std::int32_t keyPiece = s.keyPiece;
  const GoalMisses misses = missedGoals(goals, judgePosition(s));
  s.keyCount = keyCount;
  s.foundKey = foundKey;
  s.keyPiece = keyPiece;
  if (misses.none()) return true;
  host.problemMissedGoals(s, goals, misses);
  return false;
}

// Appends the kept problem on s.board to the collection and saves it, unless it is a
// repeat (`repeats` indexes the collection of a composer on its own).
void storeProblem(EngineState& s, ComposerHost& host, const std::filesystem::path& dir, const ComposeLimits& limits,
                  SharedRun* shared, CollectionIndex& repeats, std::int64_t& accepted) {
  host.drawBoard(s);
  std::int32_t problemCount = 0;
  SaveResult saved;
  if (shared) {
    // Another composer may have fixed another key piece, or reached the last
    // problem asked for, in the same instant.
    const SharedRun::Stored stored = shared->store(s.board, s.authorName, s.keyPiece, limits.maxProblems);
    if (stored.repeat) ++s.repeatsFound;
    if (!stored.accepted) return;
    problemCount = stored.problemCount;
    saved = stored.save;
  } else {
    if (!repeats.insert(s.board)) {
      ++s.repeatsFound;
      return;
    }
    s.collection.problemCount += 1;
    saved = saveProblemCollection(s, dir);
    problemCount = s.collection.problemCount;
  }
  ++accepted;
  host.setLabelText(kProblemCountLabel, problemsText(problemCount, !saved.ok));
  host.problemStored(s, boardToFen(s.board), recordedKeyName(s), saved.ok, saved.message);
}

}  // namespace

void composeProblems(EngineState& s, ComposerHost& host, const std::filesystem::path& dir,
                     const ComposeLimits& limits, SharedRun* shared) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::int64_t accepted = 0;
  std::int64_t generatedHere = 0;
  // Positions are reported to the shared run in batches, so that composers side by
  // side do not fight over one counter for every position; the rest on the way out.
  std::int64_t unreported = 0;
  struct ReportRest {
    SharedRun* shared;
    std::int64_t& unreported;
    ~ReportRest() {
      if (shared) shared->countPositions(unreported);
    }
  } reportRest{shared, unreported};
  // What the labels show: this composer's counts, or the whole run's.
  auto totalPositions = [&] { return shared ? shared->positionsGenerated() + unreported : s.positionsGenerated; };
  // A repeat of the collection is no new problem. The shared run keeps its own index.
  CollectionIndex repeats = shared ? CollectionIndex() : CollectionIndex(s.collection);
  s.positionsSincePause = 0;
  for (;;) {
    if (host.closeRequested()) return;
    if (limits.maxProblems > 0 && (shared ? shared->problemsAccepted() : accepted) >= limits.maxProblems) return;
    if (limits.maxPositions > 0 && generatedHere >= limits.maxPositions) return;
    if (limits.maxSeconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= limits.maxSeconds)
      return;

    if (!limits.noPause && s.positionsSincePause >= s.settings.pauseInterval) {
      host.setLabelText(kPositionCountLabel, pauseText(s.positionsSincePause, totalPositions()));
      host.sleepMilliseconds(10000);
      s.positionsSincePause = 0;
    }
    if (s.positionsSinceRefresh == 100) {
      host.setLabelText(kPositionCountLabel, positionsText(totalPositions()));
      s.positionsSinceRefresh = 0;
    }

    clearBoard(s);
    if (limits.improve)
      placeRandomPosition(s, startMaterial(s, configuredMaterial(s.settings), limits.improveOptions));
    else
      placeRandomPosition(s);
    ++s.positionsSincePause;
    ++s.positionsGenerated;
    ++s.positionsSinceRefresh;
    ++generatedHere;
    if (shared && ++unreported == 256) {
      shared->countPositions(unreported);
      unreported = 0;
    }
    if (s.inCheck != 0) continue;

    // Only "exactly one key, and which" is asked, so the decision form suffices.
    isSoundProblem(s);
    if (s.keyCount != 1) continue;
    std::int32_t& requiredPiece = s.settings.requiredKeyPiece;
    if (shared && requiredPiece == 0) requiredPiece = shared->requiredKeyPiece();
    const bool pieceOpen = requiredPiece == 0;
    const bool judged = limits.goals.any();
    auto settle = [&] { return shared ? shared->settleKeyPiece(s.keyPiece) : s.keyPiece; };
    bool kept = false;
    if (limits.improve && judged) {
      // Toward goals every sound problem is a start, whatever its key: the search takes
      // the required key piece as one more goal, and strips what serves none.
      s.acceptedKey = s.foundKey;
      host.drawBoard(s);
      const ImproveResult improved = improveTowardGoals(s, configuredMaterial(s.settings), limits.improveOptions,
                                                        limits.goals);
      host.problemImproved(improved.scoreBefore, improved.scoreAfter);
      kept = s.keyCount == 1 && (pieceOpen || s.keyPiece == requiredPiece) && keepsProblem(s, host, limits.goals);
    } else {
      // With any piece allowed, the first kept problem fixes the piece. Without goals
      // every sound problem is kept, so this one fixes it now; with goals it is thinned
      // and judged with its own piece in force, and fixes it only if it is kept.
      if (pieceOpen) requiredPiece = judged ? s.keyPiece : settle();
      if (s.keyPiece != requiredPiece) continue;

      // The step where a sound problem is decided on: thinned, improved when asked, then
      // held to the goals.
      kept = thinProblem(s, host);
      if (kept && limits.improve) {
        const ImproveResult improved = improveProblem(s, configuredMaterial(s.settings), limits.improveOptions);
        host.problemImproved(improved.scoreBefore, improved.scoreAfter);
      }
      kept = kept && keepsProblem(s, host, limits.goals);
    }
    if (pieceOpen && judged) requiredPiece = kept ? settle() : 0;
    if (!kept || s.keyPiece != requiredPiece) continue;
    storeProblem(s, host, dir, limits, shared, repeats, accepted);
  }
}

}  // namespace twomover
