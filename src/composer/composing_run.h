#pragma once
// What the composers of one run share, one of them or several side by side: the
// collection (one writer), the key-piece rule, and the counters that the labels and
// the stop options read.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "files/collection.h"
#include "files/repeat_index.h"
#include "rules/search_state.h"
#include "solver/verdict_kinds.h"

namespace twomover {

// Which piece may make the key of a stored problem: fixed by the settings, or open
// ("любая") until the first problem kept fixes it for the rest of the run, or open for
// the whole run when `staysOpen` (each problem may have its key by any piece). Safe to
// share between composer threads.
class KeyPieceRule {
 public:
  explicit KeyPieceRule(std::int32_t fixedPiece, bool staysOpen = false)
      : piece_(fixedPiece), staysOpen_(staysOpen && fixedPiece == 0) {}
  // The piece in force; 0 while the rule is open.
  std::int32_t fixedPiece() const { return piece_.load(); }
  bool allows(std::int32_t keyPiece) const { return keyPieceAllowed(piece_.load(), keyPiece); }
  // Fixes `keyPiece` when the rule is still open; returns the piece in force, which
  // another composer may have fixed first (`keyPiece` itself when the rule stays open).
  std::int32_t settle(std::int32_t keyPiece) {
    if (staysOpen_) return keyPiece;
    std::int32_t expected = 0;
    piece_.compare_exchange_strong(expected, keyPiece);
    return piece_.load();
  }
  // Whether a problem with its key by `keyPiece` may be kept now, fixing the piece
  // when the rule is still open.
  bool settles(std::int32_t keyPiece) { return settle(keyPiece) == keyPiece; }

 private:
  std::atomic<std::int32_t> piece_;
  const bool staysOpen_;
};

class ComposingRun {
 public:
  // `anyKeyPiece`: with no required key piece, the first kept problem does not fix one.
  // `kind`: the problems the run composes, and the verdict its repeats by play are
  // told by.
  ComposingRun(ProblemCollection collection, std::filesystem::path dir, std::int32_t requiredKeyPiece,
               std::string author, bool anyKeyPiece = false, VerdictKind kind = VerdictKind::kBlock);

  KeyPieceRule& keyPieceRule() { return keyPiece_; }
  VerdictKind problemKind() const { return kind_; }
  const std::string& author() const { return author_; }

  struct Stored {
    bool accepted = false;  // false: another composer fixed another key piece first, or a repeat
    bool repeat = false;    // the collection holds the position or an image of it, or the same play
    std::int32_t problemCount = 0;
    SaveResult save;
  };
  // Appends the problem on `board` (key made by `keyPiece`) and rewrites the file,
  // one composer at a time; refused once `maxProblems` (0: no limit) are stored,
  // and when it repeats a stored problem (counted).
  Stored store(const Board& board, std::int32_t keyPiece, std::int64_t maxProblems);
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
  RepeatIndex index_;
  const std::filesystem::path dir_;
  const std::string author_;
  const VerdictKind kind_;
  KeyPieceRule keyPiece_;
  std::atomic<std::int32_t> problemCount_;
  std::atomic<bool> lastSaveFailed_{false};
  // On a cache line of its own: the composers write it while they read the others.
  alignas(64) std::atomic<std::int64_t> positionsGenerated_{0};
  std::atomic<std::int64_t> problemsAccepted_{0};
  std::atomic<std::int64_t> repeatsFound_{0};
  alignas(64) std::atomic<bool> stop_{false};
};

}  // namespace twomover
