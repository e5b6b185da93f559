#include "composer/parallel.h"

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "composer/random_position.h"

namespace twomover {
namespace {

// What the composers hand to the thread that owns the host.
struct Mailbox {
  std::mutex mutex;
  std::map<int, std::string> labels;
  bool boardChanged = false;
  Board board{};
  std::vector<StoredProblem> problems;
  std::vector<std::pair<std::int32_t, std::int32_t>> improvements;  // scores before, after
  std::vector<GoalMisses> missedGoals;  // one entry per sound problem that missed a goal
  int pausing = 0;       // composers in the pause of line 15 now
  int pausingShown = 0;  // ... as last told to the host; only the delivering thread uses it
};

class WorkerHost : public ComposerHost {
 public:
  WorkerHost(Mailbox& box, ComposingRun& run) : box_(box), run_(run) {}

  bool closeRequested() override { return run_.stopRequested(); }
  void setLabelText(int control, const std::string& text) override {
    std::lock_guard<std::mutex> lock(box_.mutex);
    box_.labels[control] = text;
  }
  void drawBoard(const Board& board) override {
    std::lock_guard<std::mutex> lock(box_.mutex);
    box_.board = board;
    box_.boardChanged = true;
  }
  void sleepMilliseconds(int milliseconds) override {
    // A stop request ends the pause early: the other composers are waiting for this one.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end && !run_.stopRequested())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  void composersPausing(int pausing, int) override {
    std::lock_guard<std::mutex> lock(box_.mutex);
    box_.pausing += pausing > 0 ? 1 : -1;
  }
  void problemStored(const StoredProblem& problem) override {
    std::lock_guard<std::mutex> lock(box_.mutex);
    box_.problems.push_back(problem);
  }
  void problemImproved(std::int32_t scoreBefore, std::int32_t scoreAfter) override {
    std::lock_guard<std::mutex> lock(box_.mutex);
    box_.improvements.emplace_back(scoreBefore, scoreAfter);
  }
  void problemMissedGoals(const QualityGoals&, GoalMisses misses) override {
    std::lock_guard<std::mutex> lock(box_.mutex);
    box_.missedGoals.push_back(misses);
  }

 private:
  Mailbox& box_;
  ComposingRun& run_;
};

// Hands what the composers left in the mailbox to the host.
void deliver(Mailbox& box, ComposerHost& host, EngineState& display, const ComposingRun& run,
             const QualityGoals& goals, int composers) {
  std::map<int, std::string> labels;
  std::vector<StoredProblem> problems;
  std::vector<std::pair<std::int32_t, std::int32_t>> improvements;
  std::vector<GoalMisses> missedGoals;
  bool boardChanged = false;
  int pausing = 0;
  {
    std::lock_guard<std::mutex> lock(box.mutex);
    pausing = box.pausing;
    labels.swap(box.labels);
    problems.swap(box.problems);
    improvements.swap(box.improvements);
    missedGoals.swap(box.missedGoals);
    boardChanged = box.boardChanged;
    if (boardChanged) display.search.board = box.board;
    box.boardChanged = false;
  }
  display.composer.positionsGenerated = run.positionsGenerated();
  display.composer.repeatsFound = run.repeatsFound();
  for (const auto& [control, text] : labels) host.setLabelText(control, text);
  if (pausing != box.pausingShown) host.composersPausing(pausing, composers);
  box.pausingShown = pausing;
  if (boardChanged) host.drawBoard(display.search.board);
  for (const auto& [before, after] : improvements) host.problemImproved(before, after);
  for (const GoalMisses misses : missedGoals) host.problemMissedGoals(goals, misses);
  for (const StoredProblem& p : problems) {
    display.search.board = p.board;
    host.problemStored(p);
  }
}

}  // namespace

std::uint64_t composerSeed(std::uint64_t seed, int index) {
  // splitmix64: nearby seeds and indices give unrelated streams.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(index + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

void composeInParallel(const EngineState& prototype, int jobs, ComposerHost& host, EngineState& display,
                       ComposingRun& run, const ComposeLimits& limits, std::uint64_t seed) {
  Mailbox box;
  // The misses the composers report are of the goals with the floor.
  const QualityGoals keptGoals = withFloor(limits.goals, limits.floor);
  std::vector<std::unique_ptr<EngineState>> states;
  std::vector<std::unique_ptr<WorkerHost>> hosts;
  std::vector<std::thread> threads;
  // A positions limit is split between the composers, so that each judges a fixed
  // share and a seeded run gives the same set of problems every time.
  std::vector<ComposeLimits> shares(static_cast<std::size_t>(jobs), limits);
  if (limits.maxPositions > 0) {
    for (int i = 0; i < jobs; ++i)
      shares[static_cast<std::size_t>(i)].maxPositions = limits.maxPositions / jobs + (i < limits.maxPositions % jobs ? 1 : 0);
  }
  std::atomic<int> running{0};
  for (int i = 0; i < jobs; ++i) {
    states.push_back(std::make_unique<EngineState>(prototype));
    seedRandom(*states.back(), composerSeed(seed, i));
    hosts.push_back(std::make_unique<WorkerHost>(box, run));
  }
  // What stopped the run early: a composer that could not start or that failed.
  // The others are stopped and waited for, so that every problem stored is kept.
  std::mutex failureMutex;
  std::exception_ptr failure;
  const auto fail = [&](std::exception_ptr e) {
    std::lock_guard<std::mutex> lock(failureMutex);
    if (!failure) failure = std::move(e);
    run.requestStop();
  };
  for (int i = 0; i < jobs; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (limits.maxPositions > 0 && shares[k].maxPositions == 0) continue;  // nothing left to share out
    running.fetch_add(1);
    try {
      threads.emplace_back([&, k] {
        try {
          composeProblems(*states[k], *hosts[k], shares[k], run);
        } catch (...) {
          fail(std::current_exception());
        }
        running.fetch_sub(1);
      });
    } catch (const std::system_error& e) {
      running.fetch_sub(1);
      fail(std::make_exception_ptr(std::runtime_error("cannot start composer " + std::to_string(i + 1) + " of " +
                                                      std::to_string(jobs) + ": " + e.what())));
      break;
    }
  }
  while (running.load() > 0) {
    if (host.closeRequested()) run.requestStop();
    deliver(box, host, display, run, keptGoals, jobs);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (std::thread& t : threads) t.join();
  deliver(box, host, display, run, keptGoals, jobs);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace twomover
