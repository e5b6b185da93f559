#include "composer/compose.h"

#include <chrono>

#include "composer/economy.h"
#include "composer/random_position.h"
#include "composer/shared_run.h"
#include "files/collection.h"
#include "files/collection_index.h"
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
      placeRandomPosition(s, randomStartMaterial(s, configuredMaterial(s.settings), limits.improveOptions.startShare));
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
    if (s.keyCount == 1 && s.settings.requiredKeyPiece == 0)
      s.settings.requiredKeyPiece = shared ? shared->settleKeyPiece(s.keyPiece) : s.keyPiece;
    if (s.keyCount != 1 || s.keyPiece != s.settings.requiredKeyPiece) continue;

    s.acceptedKey = s.foundKey;
    host.drawBoard(s);
    economisePosition(s);
    economisePosition(s);
    if (s.keyCount != 1 || s.keyPiece != s.settings.requiredKeyPiece) continue;

    if (limits.improve) {
      const ImproveResult improved = improveProblem(s, configuredMaterial(s.settings), limits.improveOptions);
      host.problemImproved(improved.scoreBefore, improved.scoreAfter);
    }

    host.drawBoard(s);
    std::int32_t problemCount = 0;
    SaveResult saved;
    if (shared) {
      // Another composer may have fixed another key piece, or reached the last
      // problem asked for, in the same instant.
      const SharedRun::Stored stored = shared->store(s.board, s.authorName, s.keyPiece, limits.maxProblems);
      if (stored.repeat) ++s.repeatsFound;
      if (!stored.accepted) continue;
      problemCount = stored.problemCount;
      saved = stored.save;
    } else {
      if (!repeats.insert(s.board)) {
        ++s.repeatsFound;
        continue;
      }
      s.collection.problemCount += 1;
      saved = saveProblemCollection(s, dir);
      problemCount = s.collection.problemCount;
    }
    ++accepted;
    host.setLabelText(kProblemCountLabel, problemsText(problemCount, !saved.ok));
    host.problemStored(s, boardToFen(s.board), recordedKeyName(s), saved.ok, saved.message);
  }
}

}  // namespace twomover
