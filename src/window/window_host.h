#pragma once
// The composition loop's host in the window: the close request from the window,
// the counter labels and the board of the board view, a pause that keeps painting.

#include <chrono>
#include <iosfwd>

#include "composer/composer_host.h"
#include "composer/run_tally.h"
#include "window/board_view.h"
#include "window/main_window.h"

namespace twomover {

class WindowHost final : public ComposerHost {
 public:
  WindowHost(MainWindow& window, BoardView& view, std::ostream& err);

  // Hands pending window events to Qt without waiting, then says whether the
  // window was asked to close. Between polls the window is not serviced.
  bool closeRequested() override;
  void setLabelText(int control, const std::string& text) override;
  void drawBoard(const Board& board) override;
  // Sleeps while the window keeps painting, until the time is up or the window is
  // asked to close (or a stop signal comes); the next poll reports the request.
  void sleepMilliseconds(int milliseconds) override;
  void problemStored(const StoredProblem& problem) override;
  void problemImproved(std::int32_t scoreBefore, std::int32_t scoreAfter) override;
  void problemMissedGoals(const QualityGoals& goals, GoalMisses misses) override;

  bool lastSaveFailed() const { return lastSaveFailed_; }
  // What the run did, for the lines that sum it up when it ends.
  const RunTally& tally() const { return tally_; }

 private:
  MainWindow& window_;
  BoardView& view_;
  std::ostream& err_;
  bool lastSaveFailed_ = false;
  RunTally tally_;
};

}  // namespace twomover
