#pragma once
// The composer's host on a terminal: a progress line on stderr, each accepted
// problem on stdout, Ctrl-C and SIGTERM as the close request.
#include <array>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <iosfwd>
#include <string>

#include "composer/composer_host.h"
#include "composer/run_tally.h"
#include "composer/stop_signals.h"

namespace twomover {

class TerminalHost : public ComposerHost {
 public:
  // `interactive`: the progress line is redrawn in place; otherwise one line every few seconds.
  TerminalHost(const EngineState& state, std::ostream& out, std::ostream& err, bool interactive);

  bool closeRequested() override;
  // Labels change every hundred positions: a good moment to redraw the progress line.
  void setLabelText(int, const std::string&) override;
  void drawBoard(const Board&) override {}
  void sleepMilliseconds(int milliseconds) override;
  // The progress line says so while composers pause.
  void composersPausing(int pausing, int composers) override;
  void problemStored(const StoredProblem& problem) override;
  void problemImproved(std::int32_t scoreBefore, std::int32_t scoreAfter) override;
  void problemMissedGoals(const QualityGoals& goals, GoalMisses misses) override;

  // The last progress line, ended (called when composing stops), and how many sound
  // problems missed each goal.
  void finish();
  // Whether the most recent save of the collection failed.
  bool lastSaveFailed() const { return lastSaveFailed_; }

 private:
  void progress(bool force, bool onlyWhenChanged = false);

  std::ostream& out_;
  std::ostream& err_;
  bool interactive_;
  const EngineState& state_;
  bool lastSaveFailed_ = false;
  RunTally tally_;
  std::chrono::steady_clock::time_point lastProgress_;
  std::int64_t polls_ = 0;
  int pausing_ = 0;  // composers in the pause of line 15, of composers_
  int composers_ = 1;
  std::array<std::int64_t, 5> lastCounts_{-1, -1, -1, -1, -1};  // what the last progress line counted
};

}  // namespace twomover
