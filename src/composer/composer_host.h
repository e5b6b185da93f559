#pragma once
// What the composition loop sees of the outside: the window, the terminal, or a
// test's recorder.
#include <cstdint>
#include <string>

#include "composer/goals.h"
#include "rules/engine_state.h"

namespace twomover {

// Control numbers of the two counter labels.
inline constexpr int kProblemCountLabel = 93;
inline constexpr int kPositionCountLabel = 99;

class ComposerHost {
 public:
  virtual ~ComposerHost() = default;

  // Polled once per generated position; never waits. True once the user asked
  // the composer to stop (window closed, Ctrl-C, SIGTERM).
  virtual bool closeRequested() = 0;
  // Sets the text of a label by its control number.
  virtual void setLabelText(int control, const std::string& text) = 0;
  // Shows the position on state.board, visibly, before returning.
  virtual void drawBoard(const EngineState& state) = 0;
  // The pause of the loop (ten seconds as configured).
  virtual void sleepMilliseconds(int milliseconds) = 0;
  // An accepted problem has been stored as record number state.collection.problemCount
  // (saved is false when writing the collection failed; `error` says why).
  // `fen` and `key` describe it ("Rd1").
  virtual void problemStored(const EngineState& state, const std::string& fen, const std::string& key, bool saved,
                             const std::string& error) = 0;
  // A sound problem went through the improvement search (equal scores: nothing better found).
  virtual void problemImproved(std::int32_t /*scoreBefore*/, std::int32_t /*scoreAfter*/) {}
  // A sound problem on state.board missed the run's goals (`misses` says which) and
  // is not stored. Hosts that count nothing need not listen.
  virtual void problemMissedGoals(const EngineState&, const QualityGoals&, GoalMisses) {}
};

}  // namespace twomover
