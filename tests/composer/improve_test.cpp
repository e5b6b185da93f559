#include "composer/improve.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "composer/compose.h"
#include "composer/economy.h"
#include "composer/random_position.h"
#include "files/collection.h"
#include "files/settings.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "solver/solver.h"
#include "composer/composer_test_support.h"
#include "test_support.h"

namespace twomover {
namespace {

// 1.Kb3! zz  1...a5 2.Rb6#  1...Ka5 2.Re5# (the thin problem of the README).
constexpr const char* kThin = "8/8/p3R3/1k6/3B4/2K5/8/8";

// Two White pawns, a knight, a bishop, a rook and a queen against two pawns, a knight
// and a bishop, the Black king anywhere.
std::unique_ptr<EngineState> richState(const std::string& placement) {
  auto s = testing::composerWith(placement);
  s->settings = kDefaultMaterialSettings;
  s->settings.whitePawnCount = 2;
  s->settings.whiteQueenCount = 1;
  s->settings.blackPawnCount = 2;
  s->settings.blackKnightCount = 1;
  s->settings.blackBishopCount = 1;
  s->settings.blackKingZone = 0;
  s->settings.blackKingSpan = 7;
  s->settings.minDefences = 2;
  s->search.minDefences = 2;
  return s;
}

// Counts every sound candidate as good as any other: only soundness and fitness decide.
std::int32_t flatScore(EngineState&) { return 0; }

struct ChangeCase {
  const char* name;
  Change change;
  const char* after;             // the board when the change is kept; nullptr: refused
  const char* before = nullptr;  // nullptr: the thin problem
};

// Rows count from the top of the diagram: row 1 is the eighth rank.
const ChangeCase kChangeCases[] = {
    {"add_a_knight", {ChangeKind::kAdd, 0, 0, 8, 1, kKnight}, "7N/8/p3R3/1k6/3B4/2K5/8/8"},
    // Blocked by the rook, so it adds no defence.
    {"add_a_blocked_black_pawn", {ChangeKind::kAdd, 0, 0, 5, 2, -kPawn}, "8/4p3/p3R3/1k6/3B4/2K5/8/8"},
    {"move_the_rook_along_its_rank", {ChangeKind::kMove, 5, 3, 6, 3, kRook}, "8/8/p4R2/1k6/3B4/2K5/8/8"},
    {"change_the_bishop_into_a_queen", {ChangeKind::kChangeKind, 4, 5, 4, 5, kQueen}, nullptr},
    // The rook gives both mates: without it there is no problem.
    {"remove_an_idle_knight", {ChangeKind::kRemove, 8, 1, 0, 0, kEmpty}, kThin, "7N/8/p3R3/1k6/3B4/2K5/8/8"},
    // 1...h5 has no mate.
    {"add_a_free_black_pawn", {ChangeKind::kAdd, 0, 0, 8, 3, -kPawn}, nullptr},
    {"remove_the_rook", {ChangeKind::kRemove, 5, 3, 0, 0, kEmpty}, nullptr},
    {"move_the_rook_away", {ChangeKind::kMove, 5, 3, 8, 8, kRook}, nullptr},
    // Not what a random position may be.
    {"second_rook_over_the_count", {ChangeKind::kAdd, 0, 0, 8, 1, kRook}, nullptr},
    {"white_pawn_on_the_eighth_rank", {ChangeKind::kAdd, 0, 0, 8, 1, kPawn}, nullptr},
    {"white_pawn_above_its_highest_rank", {ChangeKind::kAdd, 0, 0, 8, 2, kPawn}, nullptr},
    {"black_pawn_on_the_first_rank", {ChangeKind::kAdd, 0, 0, 8, 8, -kPawn}, nullptr},
    {"black_king_in_check", {ChangeKind::kAdd, 0, 0, 2, 1, kQueen}, nullptr},
    {"black_king_off_its_zone", {ChangeKind::kMove, 2, 4, 1, 4, -kKing}, nullptr},
};

class ChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeTest, KeptOnlyWhenFitAndSoundWithAKeyOfTheRequiredPiece) {
  const ChangeCase& c = GetParam();
  const char* before = c.before ? c.before : kThin;
  auto s = richState(before);
  s->settings.blackKingZone = 1;
  s->settings.blackKingSpan = 5;
  s->settings.whitePawnTopRank = 6;
  ASSERT_TRUE(isSoundProblem(s->search));
  s->settings.requiredKeyPiece = kKing;
  const MaterialCounts limits = configuredMaterial(s->settings);
  std::int32_t score = -1;
  ImproveResult result;
  const bool kept = tryChange(*s, c.change, limits, flatScore, s->settings.requiredKeyPiece, 0, score, result);
  EXPECT_EQ(kept, c.after != nullptr);
  EXPECT_EQ(placementOf(s->search.board), c.after ? c.after : before);
  if (kept) {
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(isSoundProblem(s->search));
    EXPECT_EQ(s->search.keyPiece, kKing);
  }
}

INSTANTIATE_TEST_SUITE_P(Improve, ChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Improve, RefusesAChangeThatLowersTheScoreOrMovesTheKeyToAnotherPiece) {
  auto s = richState(kThin);
  ASSERT_TRUE(isSoundProblem(s->search));
  const MaterialCounts limits = configuredMaterial(s->settings);
  // Sound still (the knight on h8 takes no part), but scored lower than now.
  const Change knight{ChangeKind::kAdd, 0, 0, 8, 1, kKnight};
  std::int32_t score = 0;
  ImproveResult result;
  s->settings.requiredKeyPiece = kKing;
  EXPECT_FALSE(tryChange(*s, knight, limits, [](EngineState&) { return 5; }, s->settings.requiredKeyPiece, 6, score, result));
  EXPECT_EQ(placementOf(s->search.board), kThin);
  // Sound with the same key, but a rook key is required.
  s->settings.requiredKeyPiece = kRook;
  EXPECT_FALSE(tryChange(*s, knight, limits, flatScore, s->settings.requiredKeyPiece, 0, score, result));
  EXPECT_EQ(placementOf(s->search.board), kThin);
  EXPECT_EQ(result.tried, 2);
  EXPECT_EQ(result.sound, 1);
  EXPECT_EQ(result.kept, 0);
}

// Every kind of change is drawn, and each one drawn respects the counts and the rows.
TEST(Improve, RandomChangesStayWithinTheSettings) {
  auto s = richState(kThin);
  seedRandom(*s, 11);
  const MaterialCounts limits = configuredMaterial(s->settings);
  int drawn[4] = {};
  for (int i = 0; i < 4000; ++i) {
    Change c;
    if (!randomChange(*s, limits, c)) continue;
    ++drawn[static_cast<int>(c.kind)];
    Board board = s->search.board;
    applyChange(board, c);
    const MaterialCounts have = materialOn(board);
    for (int k = 0; k < kMaterialKinds; ++k) ASSERT_LE(have[static_cast<std::size_t>(k)], limits[static_cast<std::size_t>(k)]);
    // Walk on, so that crowded boards are drawn from too.
    auto next = std::make_unique<EngineState>(*s);
    next->search.board = board;
    if (fitForComposing(*next, limits)) s->search.board = board;
  }
  for (int kind = 0; kind < 4; ++kind) EXPECT_GT(drawn[kind], 100) << "kind " << kind;
}

TEST(Improve, TheProblemComesOutSoundWithinTheCountsAndNoWorse) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    auto s = richState(kThin);
    ASSERT_TRUE(isSoundProblem(s->search));
    s->settings.requiredKeyPiece = s->search.keyPiece;
    seedRandom(*s, seed);
    const MaterialCounts limits = configuredMaterial(s->settings);
    ImproveOptions options;
    options.budget = 300;
    const ImproveResult r = improveProblem(*s, limits, options, s->settings.requiredKeyPiece);
    EXPECT_GE(r.scoreAfter, r.scoreBefore);
    EXPECT_LE(r.tried, 300);
    EXPECT_TRUE(isSoundProblem(s->search));
    EXPECT_EQ(s->search.keyPiece, kKing);
    EXPECT_EQ(judgePosition(s->search).score, r.scoreAfter);
    EXPECT_TRUE(fitForComposing(*s, limits)) << placementOf(s->search.board);
    // The economy pass ran: without any man but the kings the problem is unsound, has
    // another key, or scores lower (a Black man whose defence is a variation stays).
    isSoundProblem(s->search);
    s->composer.acceptedKey = s->search.foundKey;
    const Board improved = s->search.board;
    economisePosition(s->search, s->composer.kind, s->composer.acceptedKey, s->search.keyPiece,
                      [&](SearchState& state) { return judgePosition(state).score >= r.scoreAfter; });
    EXPECT_EQ(placementOf(s->search.board), placementOf(improved));
  }
}

TEST(Improve, SameSeedSameProblem) {
  std::string results[2];
  for (std::string& result : results) {
    auto s = richState(kThin);
    ASSERT_TRUE(isSoundProblem(s->search));
    s->settings.requiredKeyPiece = s->search.keyPiece;
    seedRandom(*s, 42);
    ImproveOptions options;
    options.budget = 300;
    improveProblem(*s, configuredMaterial(s->settings), options, s->settings.requiredKeyPiece);
    result = placementOf(s->search.board);
  }
  EXPECT_EQ(results[0], results[1]);
}

TEST(Improve, AnUnsoundPositionIsLeftAlone) {
  auto s = richState("8/8/p7/1k6/3B4/2K5/8/8");
  s->settings.requiredKeyPiece = kKing;
  const ImproveResult r = improveProblem(*s, configuredMaterial(s->settings), {}, s->settings.requiredKeyPiece);
  EXPECT_EQ(r.tried, 0);
  EXPECT_EQ(placementOf(s->search.board), "8/8/p7/1k6/3B4/2K5/8/8");
}

TEST(Improve, FewerMenInTheRandomStart) {
  auto s = richState(kThin);
  seedRandom(*s, 3);
  const MaterialCounts limits = configuredMaterial(s->settings);
  EXPECT_EQ(randomStartMaterial(*s, limits, 1.0), limits);
  EXPECT_EQ(randomStartMaterial(*s, limits, 0.0), MaterialCounts{});
  std::int64_t men = 0, most = 0;
  for (int i = 0; i < 1000; ++i) {
    const MaterialCounts start = randomStartMaterial(*s, limits, 0.5);
    for (int k = 0; k < kMaterialKinds; ++k) {
      ASSERT_LE(start[static_cast<std::size_t>(k)], limits[static_cast<std::size_t>(k)]);
      men += start[static_cast<std::size_t>(k)];
      most += limits[static_cast<std::size_t>(k)];
    }
  }
  EXPECT_NEAR(static_cast<double>(men) / static_cast<double>(most), 0.5, 0.05);
}

// Light material starts whole, drawing nothing; rich material starts with a share.
TEST(Improve, LightMaterialStartsWhole) {
  auto s = richState(kThin);
  seedRandom(*s, 3);
  ImproveOptions options;
  const MaterialCounts rich = configuredMaterial(s->settings);
  MaterialCounts light{};
  light[static_cast<std::size_t>(materialIndex(kRook))] = 2;
  light[static_cast<std::size_t>(materialIndex(kKnight))] = 2;
  light[static_cast<std::size_t>(materialIndex(-kPawn))] = 2;
  auto copy = std::make_unique<EngineState>(*s);
  EXPECT_EQ(startMaterial(*s, light, options), light);
  EXPECT_EQ(randomInt(*s, 1000000), randomInt(*copy, 1000000));
  std::int64_t men = 0;
  for (int i = 0; i < 200; ++i)
    for (const std::int32_t count : startMaterial(*s, rich, options)) men += count;
  EXPECT_NEAR(static_cast<double>(men) / 200.0, 10 * options.startShare, 0.5);
}

QualityGoals demandingGoals() {
  QualityGoals goals;
  goals.dualFree = true;
  goals.noPromotionKey = true;
  goals.minVariations = 3;
  return goals;
}

// Whether taking any one man (not a king) off leaves a problem that still meets the goals
// with the same key: then that man served nothing.
bool someManIdle(const EngineState& from, const MaterialCounts& limits, const QualityGoals& goals) {
  auto s = std::make_unique<EngineState>(from);
  isSoundProblem(s->search);
  const KeyMove key = s->search.foundKey;
  const Board board = s->search.board;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      if (board[f][r] == kEmpty || typeOf(board[f][r]) == kKing) continue;
      s->search.board = board;
      s->search.board[f][r] = kEmpty;
      if (!fitForComposing(*s, limits) || !isSoundProblem(s->search) || !(s->search.foundKey == key)) continue;
      if (meetsGoals(goals, judgePosition(s->search))) return true;
    }
  return false;
}

// From the thin problem (a king key, two variations) to one that meets the goals with a
// key of the piece the run requires: the key piece is climbed to like a goal.
TEST(ImproveTowardGoals, ReachesTheGoalsWithTheRequiredKeyPieceAndStripsWhatServesNone) {
  int reached = 0;
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    auto s = richState(kThin);
    s->settings.requiredKeyPiece = kQueen;
    seedRandom(*s, seed);
    const MaterialCounts limits = configuredMaterial(s->settings);
    ImproveOptions options;
    options.budget = 20000;
    options.patience = 0;
    const ImproveResult r = improveTowardGoals(*s, limits, options, demandingGoals(), s->settings.requiredKeyPiece);
    const std::string fen = boardToFen(s->search.board);
    ASSERT_TRUE(isSoundProblem(s->search)) << fen;
    EXPECT_TRUE(fitForComposing(*s, limits)) << fen;
    const Judgement j = judgePosition(s->search);
    EXPECT_EQ(r.scoreAfter, j.score);
    // Within the budget the climb may stop short; the run would then not keep it.
    if (!meetsGoals(demandingGoals(), j) || s->search.keyPiece != kQueen) continue;
    ++reached;
    EXPECT_FALSE(someManIdle(*s, limits, demandingGoals())) << fen;
  }
  EXPECT_GE(reached, 2);
}

TEST(ImproveTowardGoals, SameSeedSameProblem) {
  std::string results[2];
  for (std::string& result : results) {
    auto s = richState(kThin);
    seedRandom(*s, 9);
    ImproveOptions options;
    options.budget = 3000;
    improveTowardGoals(*s, configuredMaterial(s->settings), options, demandingGoals(), s->settings.requiredKeyPiece);
    result = placementOf(s->search.board);
  }
  EXPECT_EQ(results[0], results[1]);
}

// 1.Qe4! zz with three dual-free variations, and a White knight on h1 that does nothing.
TEST(ImproveTowardGoals, AProblemThatMeetsTheGoalsIsOnlyStripped) {
  auto s = richState("8/p3Q3/pN4R1/1k6/8/5K2/8/7N");
  s->settings.whiteKnightCount = 2;
  ASSERT_TRUE(meetsGoals(demandingGoals(), judgePosition(s->search)));
  const ImproveResult r = improveTowardGoals(*s, configuredMaterial(s->settings), {}, demandingGoals(), s->settings.requiredKeyPiece);
  EXPECT_EQ(r.tried, 0);
  EXPECT_EQ(placementOf(s->search.board), "8/p3Q3/pN4R1/1k6/8/5K2/8/8");
  EXPECT_EQ(s->search.keyPiece, kQueen);
}

}  // namespace
}  // namespace twomover

namespace twomover {
namespace {

class StoringHost : public ComposerHost {
 public:
  bool closeRequested() override { return false; }
  void setLabelText(int, const std::string&) override {}
  void drawBoard(const Board&) override {}
  void sleepMilliseconds(int) override {}
  void problemStored(const StoredProblem& problem) override { stored.push_back(problem.fen); }
  void problemImproved(std::int32_t before, std::int32_t after) override { scores.emplace_back(before, after); }
  std::vector<std::string> stored;
  std::vector<std::pair<std::int32_t, std::int32_t>> scores;
};

// A run with --improve: every problem it stores is sound with the key piece of the
// run, within the counts; the same seed stores the same problems.
TEST(ImproveCompose, StoresSoundProblemsWithinTheCountsTheSameForTheSameSeed) {
  std::vector<std::string> runs[2];
  for (std::vector<std::string>& run : runs) {
    testing::TempDir dir;
    auto s = richState("8/8/8/8/8/8/8/8");
    seedRandom(*s, 2026);
    StoringHost host;
    ComposeLimits limits;
    limits.noPause = true;
    limits.maxProblems = 3;
    limits.improve = true;
    limits.improveOptions.budget = 200;
    const auto composed = testing::composeInto(*s, host, dir.path(), limits);
    ASSERT_EQ(host.stored.size(), 3u);
    ASSERT_EQ(host.scores.size(), 3u);
    const MaterialCounts counts = configuredMaterial(s->settings);
    for (const std::string& fen : host.stored) {
      auto check = richState("8/8/8/8/8/8/8/8");
      check->search.board = parseFen(fen);
      EXPECT_TRUE(fitForComposing(*check, counts)) << fen;
      solveMateInTwo(check->search);
      EXPECT_EQ(check->search.keyCount, 1) << fen;
      EXPECT_EQ(check->search.keyPiece, composed->keyPieceRule().fixedPiece()) << fen;
    }
    for (const auto& [before, after] : host.scores) EXPECT_GE(after, before);
    run = host.stored;
    const std::string file = dir.read("sadachi.pos");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace twomover
