#include "composer/compose.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

#include "composer/random_position.h"
#include "files/collection.h"
#include "files/settings.h"
#include "files/repeat_index.h"
#include "quality/repeat_play.h"
#include "rules/fen.h"
#include "solver/explain.h"
#include "solver/reference_solver.h"
#include "solver/solver.h"
#include "composer/composer_test_support.h"
#include "composer/threat_problem_checks.h"
#include "test_support.h"

namespace twomover {
namespace {

// Records what the loop asks of its host; stops after a number of polls.
class RecordingHost : public ComposerHost {
 public:
  explicit RecordingHost(int polls) : pollsLeft_(polls) {}
  bool closeRequested() override { return pollsLeft_-- <= 0; }
  void setLabelText(int control, const std::string& text) override {
    events.push_back(std::to_string(control) + " " + text);
  }
  void drawBoard(const Board& board) override { drawn.push_back(boardToFen(board)); }
  void sleepMilliseconds(int ms) override { events.push_back("sleep " + std::to_string(ms)); }
  void composersPausing(int pausing, int composers) override {
    events.push_back("pausing " + std::to_string(pausing) + " of " + std::to_string(composers));
  }
  void problemStored(const StoredProblem& p) override {
    stored.push_back(p.fen + " " + p.key + (p.saved ? "" : " unsaved"));
  }
  std::vector<std::string> events, drawn, stored;

 private:
  int pollsLeft_;
};

// Bare kings: positions are cheap and never sound.
std::unique_ptr<EngineState> kingsOnly(int pauseInterval) {
  auto s = std::make_unique<EngineState>();
  s->settings.blackKingZone = 0;
  s->settings.blackKingSpan = 7;
  s->settings.whitePawnTopRank = 7;
  s->settings.pauseInterval = pauseInterval;
  seedRandom(*s, 5);
  return s;
}

TEST(ComposeLoop, PauseIntervalZeroPausesBeforeEveryPosition) {
  testing::TempDir dir;
  auto s = kingsOnly(0);
  RecordingHost host(3);
  testing::composeInto(*s, host, dir.path(), {});
  const std::vector<std::string> expected = {
      "99 Сгенерировано  позиций - 0 / 0", "pausing 1 of 1", "sleep 10000", "pausing 0 of 1",
      "99 Сгенерировано  позиций - 1 / 1", "pausing 1 of 1", "sleep 10000", "pausing 0 of 1",
      "99 Сгенерировано  позиций - 1 / 2", "pausing 1 of 1", "sleep 10000", "pausing 0 of 1"};
  EXPECT_EQ(host.events, expected);
  EXPECT_EQ(s->composer.positionsGenerated, 3);
}

// Zones 4 to 7 of line 12, read from a file, fix the Black king on one square: 4 on e4, 7 on h1.
TEST(RandomPosition, ZonesFourToSevenFixTheBlackKing) {
  for (const auto& [zone, square] : std::vector<std::pair<int, std::string>>{{4, "e4"}, {5, "f3"}, {6, "g2"}, {7, "h1"}}) {
    auto s = std::make_unique<EngineState>();
    s->settings = parseMaterialSettings("1\n1\n0\n1\n0\n2\n0\n1\n0\n0\n60\n" + std::to_string(zone) +
                                        "\n7\nферзь\n500\n2\n");
    seedRandom(*s, 11);
    std::set<std::string> squares;
    for (int i = 0; i < 200; ++i) {
      clearBoard(*s);
      placeRandomPosition(*s);
      for (int file = 1; file <= 8; ++file)
        for (int row = 1; row <= 8; ++row)
          if (s->search.board[file][row] == -kKing) squares.insert(squareName(file, row));
    }
    EXPECT_EQ(squares, std::set<std::string>{square}) << "zone " << zone;
  }
}

TEST(ComposeLoop, PausesAfterEveryIntervalAndRefreshesEveryHundred) {
  testing::TempDir dir;
  auto s = kingsOnly(150);
  RecordingHost host(301);
  testing::composeInto(*s, host, dir.path(), {});
  const std::vector<std::string> expected = {
      "99 Сгенерировано  позиций - 100",
      "99 Сгенерировано  позиций - 150 / 150", "pausing 1 of 1", "sleep 10000", "pausing 0 of 1",
      "99 Сгенерировано  позиций - 200",
      "99 Сгенерировано  позиций - 150 / 300", "pausing 1 of 1", "sleep 10000", "pausing 0 of 1",
      "99 Сгенерировано  позиций - 300"};
  EXPECT_EQ(host.events, expected);
  // Every generated position counts, those with a king in check too.
  EXPECT_EQ(s->composer.positionsGenerated, 301);
}

// A run limited in time pauses no longer than it has left.
TEST(ComposeLoop, APauseEndsWhenTheRunsTimeIsUp) {
  const struct {
    double maxSeconds, elapsed;
    int milliseconds;
  } cases[] = {{0, 0, 10000}, {0, 1e6, 10000}, {5, 0, 5000}, {20, 1, 10000}, {5, 4.2, 800},
               {5, 4.9995, 1}, {5, 5, 0}, {5, 7, 0}, {1e9, 0, 10000}};
  for (const auto& c : cases)
    EXPECT_EQ(pauseMilliseconds(c.maxSeconds, c.elapsed), c.milliseconds) << c.maxSeconds << " " << c.elapsed;

  // In the loop: the first pause of a run of 0.2 s, before the first position.
  testing::TempDir dir;
  auto s = kingsOnly(0);
  ComposeLimits limits;
  limits.maxSeconds = 0.2;
  RecordingHost host(1);
  testing::composeInto(*s, host, dir.path(), limits);
  ASSERT_GE(host.events.size(), 3u);
  const int asked = std::stoi(host.events[2].substr(std::string("sleep ").size()));
  EXPECT_GT(asked, 0);
  EXPECT_LE(asked, 200);
}

TEST(ComposeLoop, NoPauseSkipsThePausesButNotTheRefresh) {
  testing::TempDir dir;
  auto s = kingsOnly(10);
  ComposeLimits limits;
  limits.noPause = true;
  limits.maxPositions = 150;
  RecordingHost host(1000);
  testing::composeInto(*s, host, dir.path(), limits);
  EXPECT_EQ(host.events, std::vector<std::string>{"99 Сгенерировано  позиций - 100"});
  EXPECT_EQ(s->composer.positionsGenerated, 150);
}

// Every accepted problem is stored thinned, saved,
// shown twice and sound with the key piece that the first one fixed.
TEST(ComposeLoop, StoresSoundProblemsWithTheFirstKeyPiece) {
  testing::TempDir dir;
  auto s = kingsOnly(1 << 30);
  MaterialSettings& m = s->settings;
  // Knight, bishop and queen against the bare king: problems come many a second.
  m.whiteKnightCount = m.whiteBishopCount = m.whiteQueenCount = 1;
  m.blackKingZone = 1;
  m.blackKingSpan = 5;
  m.minDefences = 2;
  m.requiredKeyPiece = 0;
  ComposeLimits limits;
  limits.maxProblems = 2;
  RecordingHost host(1 << 30);
  const auto run = testing::composeInto(*s, host, dir.path(), limits);
  ASSERT_EQ(host.stored.size(), 2u);
  EXPECT_EQ(host.drawn.size(), 4u);
  EXPECT_EQ(run->problemCount(), 2);
  EXPECT_EQ(host.events.back(), "93 Всего задач - 2");
  // The first problem fixed the piece for the run; the settings stay as they were.
  const std::int32_t keyPiece = run->keyPieceRule().fixedPiece();
  EXPECT_NE(keyPiece, 0);
  EXPECT_EQ(m.requiredKeyPiece, 0);

  std::ifstream file(dir.path() / "sadachi.pos", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::vector<std::string> records = splitCollectionLines(bytes.str());
  ASSERT_EQ(records.size(), 2u);
  auto judge = testing::newState();
  judge->minDefences = 2;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(records[i].size(), kRecordLength);
    judge->board = parseFen(host.stored[i].substr(0, host.stored[i].find(" w ")));
    EXPECT_EQ(formatProblemRecord(judge->board, "Computer"), records[i]);
    // The exhaustive reference, not the solver the composer itself used.
    reference::solveMateInTwo(*judge);
    EXPECT_EQ(judge->keyCount, 1) << host.stored[i];
    EXPECT_EQ(judge->keyPiece, keyPiece) << host.stored[i];
    EXPECT_EQ(host.stored[i].substr(host.stored[i].rfind(' ') + 1), recordedKeyName(*judge)) << host.stored[i];
  }
}

// Knight, bishop and queen against the bare king: problems come many a second.
std::unique_ptr<EngineState> quickComposer() {
  auto s = kingsOnly(1 << 30);
  MaterialSettings& m = s->settings;
  m.whiteKnightCount = m.whiteBishopCount = m.whiteQueenCount = 1;
  m.blackKingZone = 1;
  m.blackKingSpan = 5;
  m.minDefences = 2;
  return s;
}

Board mirrored(const Board& b) {
  Board out{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) out[9 - f][r] = b[f][r];
  return out;
}

// The first problem of a seed, fed again through the same seed into a collection
// that holds it (as it is, or mirrored), is counted as a repeat and not stored.
TEST(ComposeLoop, DoesNotStoreARepeatOfTheCollection) {
  testing::TempDir firstDir;
  auto first = quickComposer();
  ComposeLimits limits;
  limits.maxProblems = 1;
  RecordingHost firstHost(1 << 30);
  testing::composeInto(*first, firstHost, firstDir.path(), limits);
  ASSERT_EQ(firstHost.stored.size(), 1u);
  const Board problem = first->search.board;
  EXPECT_EQ(first->composer.repeatsFound, 0);

  for (const bool mirror : {false, true}) {
    testing::TempDir dir;
    auto again = quickComposer();
    ProblemCollection collection;
    collection.problemCount = 1;
    storeNewestRecord(collection, formatProblemRecord(mirror ? mirrored(problem) : problem, "Someone"));
    ComposeLimits sameStretch;
    sameStretch.maxPositions = first->composer.positionsGenerated;
    RecordingHost host(1 << 30);
    const auto run = testing::composeInto(*again, host, dir.path(), sameStretch, collection);
    EXPECT_TRUE(host.stored.empty()) << "mirror " << mirror;
    EXPECT_EQ(again->composer.repeatsFound, 1) << "mirror " << mirror;
    EXPECT_EQ(run->problemCount(), 1);
  }
}

// A longer run on pawnless material meets its own problems again (turned or
// mirrored, or with an idle man elsewhere): every record of the file is a different
// problem.
TEST(ComposeLoop, StoresNoTwoImagesOfOneProblem) {
  testing::TempDir dir;
  auto s = quickComposer();
  ComposeLimits limits;
  limits.maxProblems = 40;
  RecordingHost host(1 << 30);
  const auto run = testing::composeInto(*s, host, dir.path(), limits);
  ASSERT_EQ(run->problemCount(), 40);
  RepeatIndex index(repeatPlayOf(VerdictKind::kBlock));
  for (const std::string& stored : host.stored)
    EXPECT_EQ(index.insert(parsePlacement(stored.substr(0, stored.find(' ')))), Repeat::kNone) << stored;
  // Seed 5 meets one of its problems again on the way, and one more by its play: Qe8,
  // Kh4, Ng2 against Kf2 (1.Kh3) plays as Qa5, Ke8, Bg4 against Kg6 (1.Kf8) turned a
  // quarter, the knight and the bishop guarding the mating squares alike.
  EXPECT_EQ(s->composer.repeatsFound, 2);
}

// Threat problems, the Black king alone and with Black force: each problem stored is a
// sound threat two-mover by the reference, with the key printed, made by the piece the
// first one fixed, and none is a block problem (its key threatens).
TEST(ComposeLoop, ThreatsStoresSoundThreatTwoMoversWithAQuietThreateningKey) {
  struct Material {
    int blackKnights, blackBishops, zone, minDefences;
  };
  for (const Material& black : {Material{0, 0, 0, 1}, Material{1, 1, 1, 2}}) {
    testing::TempDir dir;
    auto s = quickComposer();
    MaterialSettings& m = s->settings;
    m.whiteRookCount = 1;
    m.blackKnightCount = black.blackKnights;
    m.blackBishopCount = black.blackBishops;
    m.blackKingZone = black.zone;
    m.blackKingSpan = black.zone == 0 ? 7 : 5;
    m.minDefences = black.minDefences;
    ComposeLimits limits;
    limits.kind = VerdictKind::kThreat;
    limits.maxProblems = 3;
    RecordingHost host(1 << 30);
    const auto run = testing::composeInto(*s, host, dir.path(), limits);
    ASSERT_EQ(host.stored.size(), 3u) << "minDefences " << black.minDefences;
    EXPECT_EQ(run->problemCount(), 3);
    EXPECT_EQ(run->problemKind(), VerdictKind::kThreat);
    for (const std::string& stored : host.stored) {
      const std::string placement = stored.substr(0, stored.find(' '));
      EXPECT_EQ(testing::threatProblemFault(placement, black.minDefences, stored.substr(stored.rfind(' ') + 1)), "")
          << stored;
      auto judge = testing::stateWith(placement);
      judge->minDefences = black.minDefences;
      EXPECT_FALSE(isSoundProblem(*judge)) << stored;
      const reference::GeneralSolution g = reference::solveGeneral(*judge);
      ASSERT_EQ(g.keys.size(), 1u) << stored;
      EXPECT_EQ(g.keys.front().mover, run->keyPieceRule().fixedPiece()) << stored;
    }
  }
}

// A threat run tells a repeat by the play of the threat problem: an idle White pawn
// makes no new problem. A block run judges the same pair by its own verdict, finds no
// problem to compare, and stores both.
TEST(ComposeLoop, AThreatRunTellsARepeatByTheThreatProblemsPlay) {
  const Board plain = parsePlacement("5R2/4K3/8/1Q6/3pp3/2kr4/2b5/2N5");  // 1.Rf2! threat 2.Na2#
  const Board idlePawn = parsePlacement("5R2/4K3/8/1Q6/3pp3/2kr4/2b4P/2N5");
  ASSERT_EQ(testing::threatProblemFault(placementOf(idlePawn), 2, "Rf2"), "");
  testing::TempDir threatDir, blockDir;
  ComposingRun threats(ProblemCollection{}, threatDir.path(), kRook, "Computer", false, VerdictKind::kThreat);
  EXPECT_TRUE(threats.store(plain, kRook, 0).accepted);
  EXPECT_TRUE(threats.store(idlePawn, kRook, 0).repeat);
  EXPECT_EQ(threats.repeatsFound(), 1);
  ComposingRun later(threats.collection(), threatDir.path(), kRook, "Computer", false, VerdictKind::kThreat);
  EXPECT_TRUE(later.store(idlePawn, kRook, 0).repeat);

  ComposingRun blocks(ProblemCollection{}, blockDir.path(), kRook, "Computer");
  EXPECT_TRUE(blocks.store(plain, kRook, 0).accepted);
  EXPECT_TRUE(blocks.store(idlePawn, kRook, 0).accepted);
  EXPECT_EQ(blocks.problemCount(), 2);
}

}  // namespace
}  // namespace twomover
