#pragma once
// What several composers running side by side share: the collection (one writer),
// the key piece once the first key fixes it, and the counters that the labels and
// the stop options read.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "files/collection.h"
#include "files/collection_index.h"
#include "rules/engine_state.h"

namespace twomover {

class SharedRun {
 public:
  SharedRun(ProblemCollection collection, std::filesystem::path dir, std::int32_t requiredKeyPiece);

  // The key piece in force. When none is named yet, the first caller's piece is
  // fixed for everyone; every caller gets the piece that won.
  std::int32_t settleKeyPiece(std::int32_t keyPiece);
  std::int32_t requiredKeyPiece() const { return requiredKeyPiece_.load(); }

  struct Stored {
    bool accepted = false;  // false: another composer fixed another key piece first, or a repeat
    bool repeat = false;    // the position, or an image of it, is in the collection already
    std::int32_t problemCount = 0;
    SaveResult save;
  };
  // Appends the problem on `board` (key made by `keyPiece`) and rewrites the file,
  // one composer at a time; refused once `maxProblems` (0: no limit) are stored,
  // and when it repeats a stored problem (counted).
  Stored store(const Board& board, const std::string& author, std::int32_t keyPiece, std::int64_t maxProblems);
  // Writes the collection once more (after a failed save); true when it is on disk.
  SaveResult saveAgain();
  bool lastSaveFailed() const { return lastSaveFailed_.load(); }
  std::int32_t problemCount() const { return problemCount_.load(); }
  // A copy of the collection as it stands.
  ProblemCollection collection();

  // Counts generated positions (composers report them in batches).
  void countPositions(std::int64_t n) { positionsGenerated_.fetch_add(n); }
  std::int64_t positionsGenerated() const { return positionsGenerated_.load(); }
  std::int64_t problemsAccepted() const { return problemsAccepted_.load(); }
  std::int64_t repeatsFound() const { return repeatsFound_.load(); }

  void requestStop() { stop_.store(true); }
  bool stopRequested() const { return stop_.load(); }

 private:
  std::mutex collectionMutex_;
  ProblemCollection collection_;
  CollectionIndex index_;
  const std::filesystem::path dir_;
  std::atomic<std::int32_t> requiredKeyPiece_;
  std::atomic<std::int32_t> problemCount_;
  std::atomic<bool> lastSaveFailed_{false};
  // On a cache line of its own: the composers write it while they read the others.
  alignas(64) std::atomic<std::int64_t> positionsGenerated_{0};
  std::atomic<std::int64_t> problemsAccepted_{0};
  std::atomic<std::int64_t> repeatsFound_{0};
  alignas(64) std::atomic<bool> stop_{false};
};

}  // namespace twomover
