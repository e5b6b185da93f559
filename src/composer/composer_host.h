#pragma once
// What the composition loop sees of the outside: the window, the terminal, or a
// test's recorder.
#include <cstdint>
#include <string>

#include "composer/engine_state.h"
#include "quality/goals.h"

namespace twomover {

// Control numbers of the two counter labels.
inline constexpr int kProblemCountLabel = 93;
inline constexpr int kPositionCountLabel = 99;

// A problem the run has stored.
struct StoredProblem {
  Board board{};
  std::int32_t number = 0;  // its record number in the collection
  std::string fen;
  std::string key;  // "Rd1"
  bool saved = true;  // false when writing the collection failed; `error` says why
  std::string error;
};

class ComposerHost {
 public:
  virtual ~ComposerHost() = default;

  // Polled once per generated position; never waits. True once the user asked
  // the composer to stop (window closed, Ctrl-C, SIGTERM).
  virtual bool closeRequested() = 0;
  // Sets the text of a label by its control number.
  virtual void setLabelText(int control, const std::string& text) = 0;
  // Shows the position, visibly, before returning.
  virtual void drawBoard(const Board& board) = 0;
  // The pause of the loop (ten seconds as configured, less when the run's time ends
  // sooner). Ends early once a stop is requested.
  virtual void sleepMilliseconds(int milliseconds) = 0;
  // How many of the run's composers are in the pause now, of how many; said when
  // a pause starts and when it ends (one composer: 1 of 1, then 0 of 1).
  virtual void composersPausing(int /*pausing*/, int /*composers*/) {}
  // An accepted problem has been stored.
  virtual void problemStored(const StoredProblem& problem) = 0;
  // A sound problem went through the improvement search (equal scores: nothing better found).
  virtual void problemImproved(std::int32_t /*scoreBefore*/, std::int32_t /*scoreAfter*/) {}
  // A sound problem missed the run's goals (`misses` says which) and is not stored.
  // Hosts that count nothing need not listen.
  virtual void problemMissedGoals(const QualityGoals&, GoalMisses) {}
};

}  // namespace twomover
