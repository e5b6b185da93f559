#include "composer/shared_run.h"

namespace twomover {

SharedRun::SharedRun(ProblemCollection collection, std::filesystem::path dir, std::int32_t requiredKeyPiece)
    : collection_(std::move(collection)), index_(collection_), dir_(std::move(dir)), requiredKeyPiece_(requiredKeyPiece),
      problemCount_(collection_.problemCount) {}

std::int32_t SharedRun::settleKeyPiece(std::int32_t keyPiece) {
  std::int32_t expected = 0;
  requiredKeyPiece_.compare_exchange_strong(expected, keyPiece);
  return requiredKeyPiece_.load();
}

SharedRun::Stored SharedRun::store(const Board& board, const std::string& author, std::int32_t keyPiece,
                                   std::int64_t maxProblems) {
  Stored result;
  std::lock_guard<std::mutex> lock(collectionMutex_);
  if (keyPiece != requiredKeyPiece_.load()) return result;
  if (maxProblems > 0 && problemsAccepted_.load() >= maxProblems) return result;
  if (!index_.insert(board)) {
    result.repeat = true;
    repeatsFound_.fetch_add(1);
    return result;
  }
  collection_.problemCount += 1;
  storeNewestRecord(collection_, formatProblemRecord(board, author));
  result.accepted = true;
  result.problemCount = collection_.problemCount;
  result.save = writeProblemCollection(collection_, dir_);
  problemCount_.store(collection_.problemCount);
  lastSaveFailed_.store(!result.save.ok);
  problemsAccepted_.fetch_add(1);
  return result;
}

ProblemCollection SharedRun::collection() {
  std::lock_guard<std::mutex> lock(collectionMutex_);
  return collection_;
}

SaveResult SharedRun::saveAgain() {
  std::lock_guard<std::mutex> lock(collectionMutex_);
  SaveResult result = writeProblemCollection(collection_, dir_);
  lastSaveFailed_.store(!result.ok);
  return result;
}

}  // namespace twomover
