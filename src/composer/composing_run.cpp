#include "composer/composing_run.h"

#include "files/collection.h"
#include "quality/repeat_play.h"

namespace twomover {

ComposingRun::ComposingRun(ProblemCollection collection, std::filesystem::path dir, std::int32_t requiredKeyPiece,
                           std::string author, bool anyKeyPiece, VerdictKind kind)
    : collection_(std::move(collection)), index_(collection_, repeatPlayOf(kind)), dir_(std::move(dir)),
      author_(std::move(author)), kind_(kind), keyPiece_(requiredKeyPiece, anyKeyPiece), problemCount_(collection_.problemCount) {}

ComposingRun::Stored ComposingRun::store(const Board& board, std::int32_t keyPiece, std::int64_t maxProblems) {
  Stored result;
  std::lock_guard<std::mutex> lock(collectionMutex_);
  if (!keyPiece_.allows(keyPiece)) return result;
  if (maxProblems > 0 && problemsAccepted_.load() >= maxProblems) return result;
  if (index_.insert(board) != Repeat::kNone) {
    result.repeat = true;
    repeatsFound_.fetch_add(1);
    return result;
  }
  collection_.problemCount += 1;
  storeNewestRecord(collection_, formatProblemRecord(board, author_));
  result.accepted = true;
  result.problemCount = collection_.problemCount;
  result.save = writeProblemCollection(collection_, dir_);
  problemCount_.store(collection_.problemCount);
  lastSaveFailed_.store(!result.save.ok);
  problemsAccepted_.fetch_add(1);
  return result;
}

ProblemCollection ComposingRun::collection() {
  std::lock_guard<std::mutex> lock(collectionMutex_);
  return collection_;
}

SaveResult ComposingRun::saveAgain() {
  std::lock_guard<std::mutex> lock(collectionMutex_);
  SaveResult result = writeProblemCollection(collection_, dir_);
  lastSaveFailed_.store(!result.ok);
  return result;
}

}  // namespace twomover
