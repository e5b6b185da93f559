#include "composer/compose.h"

#include <chrono>

#include "composer/economy.h"
#include "composer/random_position.h"
#include "files/collection.h"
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
                     const ComposeLimits& limits) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::int64_t accepted = 0;
  std::int64_t generatedHere = 0;
  s.positionsSincePause = 0;
  for (;;) {
    if (host.closeRequested()) return;
    if (limits.maxProblems > 0 && accepted >= limits.maxProblems) return;
    if (limits.maxPositions > 0 && generatedHere >= limits.maxPositions) return;
    if (limits.maxSeconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= limits.maxSeconds)
      return;

    if (!limits.noPause && s.positionsSincePause >= s.settings.pauseInterval) {
      host.setLabelText(kPositionCountLabel, pauseText(s.positionsSincePause, s.positionsGenerated));
      host.sleepMilliseconds(10000);
      s.positionsSincePause = 0;
    }
    if (s.positionsSinceRefresh == 100) {
      host.setLabelText(kPositionCountLabel, positionsText(s.positionsGenerated));
      s.positionsSinceRefresh = 0;
    }

    clearBoard(s);
    placeRandomPosition(s);
    ++s.positionsSincePause;
    ++s.positionsGenerated;
    ++s.positionsSinceRefresh;
    ++generatedHere;
    if (s.inCheck != 0) continue;

    // Only "exactly one key, and which" is asked, so the decision form suffices.
    isSoundProblem(s);
    if (s.keyCount == 1 && s.settings.requiredKeyPiece == 0) s.settings.requiredKeyPiece = s.keyPiece;
    if (s.keyCount != 1 || s.keyPiece != s.settings.requiredKeyPiece) continue;

    s.acceptedKey = s.foundKey;
    host.drawBoard(s);
    economisePosition(s);
    economisePosition(s);
    if (s.keyCount != 1 || s.keyPiece != s.settings.requiredKeyPiece) continue;

    host.drawBoard(s);
    s.collection.problemCount += 1;
    const SaveResult saved = saveProblemCollection(s, dir);
    ++accepted;
    host.setLabelText(kProblemCountLabel, problemsText(s.collection.problemCount, !saved.ok));
    host.problemStored(s, boardToFen(s.board), recordedKeyName(s), saved.ok, saved.message);
  }
}

}  // namespace twomover
