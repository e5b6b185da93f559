#include "composer/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/collection.h"
#include "rules/fen.h"
#include "solver/reference_solver.h"
#include "solver/solver.h"
#include "test_support.h"

namespace twomover {
namespace {

namespace fs = std::filesystem;

// Called from the thread that runs composeInParallel only.
class CountingHost : public ComposerHost {
 public:
  bool closeRequested() override { return false; }
  void setLabelText(int control, const std::string& text) override { lastLabel[control] = text; }
  void drawBoard(const Board&) override { ++drawn; }
  void sleepMilliseconds(int) override {}
  void problemStored(const StoredProblem& problem) override {
    fens.push_back(problem.fen);
    allSaved = allSaved && problem.saved;
  }
  std::map<int, std::string> lastLabel;
  std::vector<std::string> fens;
  int drawn = 0;
  bool allSaved = true;
};

std::unique_ptr<EngineState> quickMaterial() {
  auto s = std::make_unique<EngineState>();
  MaterialSettings& m = s->settings;
  m.whiteKnightCount = m.whiteBishopCount = m.whiteQueenCount = 1;
  m.blackKingZone = 1;
  m.blackKingSpan = 5;
  m.whitePawnTopRank = 7;
  m.minDefences = 2;
  m.pauseInterval = 100000;
  return s;
}

Board boardOfRecord(const std::string& record) {
  Board b{};
  for (int k = 0; k < 64; ++k) b[k / 8 + 1][k % 8 + 1] = std::stoi(record.substr(static_cast<std::size_t>(k) * 5, 5));
  return b;
}

std::vector<std::string> recordsIn(const fs::path& dir) {
  std::ifstream file(dir / "sadachi.pos", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return splitCollectionLines(bytes.str());
}

// Three composers until 50 problems: exactly 50 whole records, one key piece for
// all, every record sound again.
TEST(Parallel, FiftyProblemsFromThreeComposers) {
  testing::TempDir dir;
  auto prototype = quickMaterial();
  ComposingRun shared(ProblemCollection{}, dir.path(), 0, "Computer");
  ComposeLimits limits;
  limits.maxProblems = 50;
  limits.noPause = true;
  CountingHost host;
  auto display = std::make_unique<EngineState>(*prototype);
  composeInParallel(*prototype, 3, host, *display, shared, limits, 77);

  EXPECT_EQ(shared.problemCount(), 50);
  EXPECT_EQ(host.fens.size(), 50u);
  EXPECT_TRUE(host.allSaved);
  EXPECT_EQ(host.lastLabel[kProblemCountLabel], "Всего задач - 50");
  const std::vector<std::string> records = recordsIn(dir.path());
  ASSERT_EQ(records.size(), 50u);
  const int keyPiece = shared.keyPieceRule().fixedPiece();
  EXPECT_NE(keyPiece, 0);
  auto judge = testing::newState();
  judge->minDefences = 2;
  for (const std::string& record : records) {
    ASSERT_EQ(record.size(), kRecordLength);
    judge->board = boardOfRecord(record);
    // The exhaustive reference, not the solver the composer itself used.
    reference::solveMateInTwo(*judge);
    EXPECT_EQ(judge->keyCount, 1) << record;
    EXPECT_EQ(judge->keyPiece, keyPiece) << record;
  }
}

// With a positions limit each composer judges a fixed share of its own stream, so
// the same seed gives the same set of problems, whatever the order in the file.
TEST(Parallel, SameSeedSameSetOfProblems) {
  std::vector<std::vector<std::string>> sets;
  for (int run = 0; run < 2; ++run) {
    testing::TempDir dir;
    auto prototype = quickMaterial();
    prototype->settings.requiredKeyPiece = kQueen;
    ComposingRun shared(ProblemCollection{}, dir.path(), kQueen, "Computer");
    ComposeLimits limits;
    limits.maxPositions = 30001;
    limits.noPause = true;
    CountingHost host;
    auto display = std::make_unique<EngineState>(*prototype);
    composeInParallel(*prototype, 2, host, *display, shared, limits, 12345);
    EXPECT_EQ(shared.positionsGenerated(), 30001);
    std::vector<std::string> records = recordsIn(dir.path());
    std::sort(records.begin(), records.end());
    sets.push_back(records);
  }
  EXPECT_FALSE(sets[0].empty());
  EXPECT_EQ(sets[0], sets[1]);
}

// Two composers pausing before every position: the host hears how many pause, of
// two, and a stop ends their pauses of ten seconds at once.
TEST(Parallel, PausesAreToldAndAStopEndsThem) {
  class PauseHost : public CountingHost {
   public:
    bool closeRequested() override { return stop; }
    void composersPausing(int pausing, int composers) override {
      told.push_back(std::to_string(pausing) + " of " + std::to_string(composers));
      stop = stop || pausing > 0;
    }
    std::vector<std::string> told;
    bool stop = false;
  };
  testing::TempDir dir;
  auto prototype = quickMaterial();
  prototype->settings.pauseInterval = 0;
  ComposingRun shared(ProblemCollection{}, dir.path(), 0, "Computer");
  PauseHost host;
  auto display = std::make_unique<EngineState>(*prototype);
  const auto start = std::chrono::steady_clock::now();
  composeInParallel(*prototype, 2, host, *display, shared, ComposeLimits{}, 5);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_FALSE(host.told.empty());
  EXPECT_TRUE(host.told.front() == "1 of 2" || host.told.front() == "2 of 2") << host.told.front();
  EXPECT_EQ(host.told.back(), "0 of 2");
}

TEST(Parallel, ComposerSeedsDiffer) {
  EXPECT_NE(composerSeed(1, 0), composerSeed(1, 1));
  EXPECT_NE(composerSeed(1, 0), composerSeed(2, 0));
}

// The run stores a position once: again, or mirrored, it is a repeat.
TEST(Parallel, TheRunStoresAPositionAndItsMirrorOnce) {
  testing::TempDir dir;
  const Board board = parsePlacement("8/8/p3R3/1k6/3B4/2K5/8/8");
  Board mirror{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) mirror[9 - f][r] = board[f][r];
  ComposingRun shared(ProblemCollection{}, dir.path(), kKing, "Computer");
  for (const Board& b : {board, mirror, board}) shared.store(b, kKing, 0);
  EXPECT_EQ(shared.problemCount(), 1);
  EXPECT_EQ(shared.repeatsFound(), 2);
  EXPECT_EQ(recordsIn(dir.path()), std::vector<std::string>{formatProblemRecord(board, "Computer")});

  // A run over a collection that holds it refuses it from the start.
  ComposingRun later(shared.collection(), dir.path(), kKing, "Computer");
  const ComposingRun::Stored stored = later.store(mirror, kKing, 0);
  EXPECT_FALSE(stored.accepted);
  EXPECT_TRUE(stored.repeat);
  EXPECT_EQ(later.problemCount(), 1);
}

// A problem that differs from a stored one only by an idle White man is a repeat too,
// in the run and in a later run over its collection; other mates make another problem.
TEST(Parallel, TheRunStoresOneProblemWhateverIdleManStandsElsewhere) {
  testing::TempDir dir;
  const Board plain = parsePlacement("8/4R3/8/2Nkb3/8/4Q3/4K3/8");  // 1.Na6!
  const Board idleKnight = parsePlacement("7N/4R3/8/2Nkb3/8/4Q3/4K3/8");
  const Board moreMates = parsePlacement("8/4R3/8/2Nkb3/8/4Q3/4K2B/8");
  ComposingRun shared(ProblemCollection{}, dir.path(), kKnight, "Computer");
  EXPECT_TRUE(shared.store(plain, kKnight, 0).accepted);
  const ComposingRun::Stored repeat = shared.store(idleKnight, kKnight, 0);
  EXPECT_FALSE(repeat.accepted);
  EXPECT_TRUE(repeat.repeat);
  EXPECT_TRUE(shared.store(moreMates, kKnight, 0).accepted);
  EXPECT_EQ(shared.repeatsFound(), 1);
  EXPECT_EQ(recordsIn(dir.path()), (std::vector<std::string>{formatProblemRecord(plain, "Computer"),
                                                             formatProblemRecord(moreMates, "Computer")}));

  ComposingRun later(shared.collection(), dir.path(), kKnight, "Computer");
  EXPECT_TRUE(later.store(idleKnight, kKnight, 0).repeat);
  EXPECT_EQ(later.problemCount(), 2);
}

}  // namespace
}  // namespace twomover
