/*
 * Reports a composing run on two streams: accepted problems go to one, the progress line and save
 * errors to the other. Polls and label changes print the line only once an interval has passed,
 * while pauses and stored problems force it. The closing call comes last, because interactive mode
 * leaves the line open for redrawing until then.
 */
#include "app/terminal_host.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <thread>

#include "composer/compose.h"

namespace twomover {
TerminalHost::TerminalHost(const EngineState& state, std::ostream& out, std::ostream& err, bool interactive)
    : out_(out), err_(err), interactive_(interactive), state_(state), lastProgress_(std::chrono::steady_clock::now()) {}

// The search callbacks in composeProblems poll here too, so the line keeps moving during a long
// improvement.
bool TerminalHost::closeRequested() {
  // The clock is read only now and then: this runs once per generated position.
  if (++polls_ % 256 == 0) progress(false);
  return stopSignalled();
}

void TerminalHost::setLabelText(int, const std::string&) { progress(false); }

void TerminalHost::sleepMilliseconds(int milliseconds) {
  // Sleep in short steps so that Ctrl-C ends the pause at once; the stop itself is
  // taken at the next poll.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // A stop is noticed within about one 50 ms step, even in a 10000 ms pause.
  while (std::chrono::steady_clock::now() < end && !stopSignalled())
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void TerminalHost::composersPausing(int pausing, int composers) {
  pausing_ = pausing;
  composers_ = composers;
  progress(true);
}

void TerminalHost::problemStored(const StoredProblem& problem) {
  tally_.problemStored();
  lastSaveFailed_ = !problem.saved;
  // Erases the unfinished progress line, or the problem would be printed onto its end on a shared
  // terminal.
  if (interactive_) err_ << "\r\033[K";
  out_ << problem.fen << " 1." << problem.key << "!" << std::endl;
  if (!problem.saved)
    err_ << "twomover: problem " << problem.number << " is not saved yet: " << problem.error << "\n";
  progress(true);
}

void TerminalHost::problemImproved(std::int32_t scoreBefore, std::int32_t scoreAfter) {
  tally_.problemImproved(scoreBefore, scoreAfter);
}

void TerminalHost::problemMissedGoals(const QualityGoals& goals, GoalMisses misses) {
  tally_.problemMissedGoals(goals, misses);
}

void TerminalHost::progress(bool force, bool onlyWhenChanged) {
  const auto now = std::chrono::steady_clock::now();
  const double sinceLast = std::chrono::duration<double>(now - lastProgress_).count();
  if (!force && sinceLast < (interactive_ ? 0.5 : 5.0)) return;
  // A line that would say the same as the last one is not printed again.
  const std::array<std::int64_t, 5> counts = tally_.counts(state_);
  if (onlyWhenChanged && counts == lastCounts_) return;
  lastCounts_ = counts;
  // Forced lines restart the interval too, so a timed line does not follow right behind one.
  lastProgress_ = now;
  std::string text = tally_.progressLine(state_);
  if (pausing_ > 0)
    text += composers_ == 1 ? std::string(", pausing 10 s (line 15 of the settings)")
                            : ", " + std::to_string(pausing_) + " of " + std::to_string(composers_) +
                                  " composers pausing 10 s (line 15 of the settings)";
  if (interactive_)
    err_ << "\r\033[K" << text << std::flush;
  else
    err_ << text << "\n" << std::flush;
}

void TerminalHost::finish() {
  // Forced past the interval, but skipped if the counts still match the last line, as when a
  // stored problem has just printed them.
  progress(true, true);
  if (interactive_) err_ << "\n";
  if (const std::string missed = tally_.missedLine(); !missed.empty()) err_ << missed << "\n" << std::flush;
}

}  // namespace twomover
