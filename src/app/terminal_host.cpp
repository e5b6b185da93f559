#include "app/terminal_host.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <thread>

#include "composer/compose.h"

namespace twomover {
TerminalHost::TerminalHost(const EngineState& state, std::ostream& out, std::ostream& err, bool interactive)
    : out_(out), err_(err), interactive_(interactive), state_(state), start_(std::chrono::steady_clock::now()),
      lastProgress_(start_) {}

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
  while (std::chrono::steady_clock::now() < end && !stopSignalled())
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void TerminalHost::composersPausing(int pausing, int composers) {
  pausing_ = pausing;
  composers_ = composers;
  progress(true);
}

void TerminalHost::problemStored(const StoredProblem& problem) {
  ++problems_;
  lastSaveFailed_ = !problem.saved;
  if (interactive_) err_ << "\r\033[K";
  out_ << problem.fen << " 1." << problem.key << "!" << std::endl;
  if (!problem.saved)
    err_ << "twomover: problem " << problem.number << " is not saved yet: " << problem.error << "\n";
  progress(true);
}

void TerminalHost::problemImproved(std::int32_t scoreBefore, std::int32_t scoreAfter) {
  ++searched_;
  if (scoreAfter <= scoreBefore) return;
  ++improved_;
  gain_ += scoreAfter - scoreBefore;
}

void TerminalHost::problemMissedGoals(const QualityGoals& goals, GoalMisses misses) {
  ++missed_;
  countMisses(missCounts_, misses);
  goals_ = goals;
}

void TerminalHost::progress(bool force, bool onlyWhenChanged) {
  const auto now = std::chrono::steady_clock::now();
  const double sinceLast = std::chrono::duration<double>(now - lastProgress_).count();
  if (!force && sinceLast < (interactive_ ? 0.5 : 5.0)) return;
  // The counts of this line; a line that would say the same as the last one is not printed again.
  const std::array<std::int64_t, 5> counts = {state_.composer.positionsGenerated, problems_, missed_, state_.composer.repeatsFound,
                                              searched_};
  if (onlyWhenChanged && counts == lastCounts_) return;
  lastCounts_ = counts;
  lastProgress_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const std::int64_t positions = state_.composer.positionsGenerated;
  // Every sound problem is kept, or counted as missing a goal or as a repeat.
  char line[200];
  std::snprintf(line, sizeof line, "%lld positions, %.0f/s, %lld %s kept of %lld sound",
                static_cast<long long>(positions), elapsed > 0 ? static_cast<double>(positions) / elapsed : 0.0,
                static_cast<long long>(problems_), problems_ == 1 ? "problem" : "problems",
                static_cast<long long>(problems_ + missed_ + state_.composer.repeatsFound));
  std::string text = line;
  if (state_.composer.repeatsFound > 0)
    text += ", " + std::to_string(state_.composer.repeatsFound) + (state_.composer.repeatsFound == 1 ? " repeat" : " repeats") + " not stored";
  if (searched_ > 0) {
    std::snprintf(line, sizeof line, ", %lld of %lld improved (score +%.1f on average)",
                  static_cast<long long>(improved_), static_cast<long long>(searched_),
                  improved_ > 0 ? static_cast<double>(gain_) / static_cast<double>(improved_) : 0.0);
    text += line;
  }
  std::snprintf(line, sizeof line, ", %.0f s", elapsed);
  text += line;
  // Nothing kept yet: which goals the sound problems missed, so that a goal out of
  // reach of this material shows itself.
  if (problems_ == 0 && missed_ > 0) text += "; missed " + missedGoalsText();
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
  progress(true, true);
  if (interactive_) err_ << "\n";
  if (missed_ == 0) return;
  err_ << missed_ << (missed_ == 1 ? " sound problem missed a goal and was" : " sound problems missed a goal and were")
       << " not stored (" << missedGoalsText() << ")\n"
       << std::flush;
}

std::string TerminalHost::missedGoalsText() const {
  std::string text;
  for (const GoalRow& row : goalTable()) {
    if (!goalIsSet(goals_, row.goal)) continue;
    if (!text.empty()) text += ", ";
    text += goalText(goals_, row.goal) + ": " + std::to_string(missCounts_[static_cast<std::size_t>(row.goal)]);
  }
  return text;
}

}  // namespace twomover
