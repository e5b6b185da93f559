// The fast solver and its decision form against the exhaustive reference, on
// random positions made as the composer makes them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "rules/check.h"
#include "rules/fen.h"
#include "solver/explain.h"
#include "solver/random_positions.h"
#include "solver/reference_solver.h"
#include "solver/solver.h"
#include "test_support.h"

namespace twomover {
namespace {

int positionsPerRun() {
  // The full run (CTest label "slow") asks for more through the environment.
  if (const char* n = std::getenv("TWOMOVER_DIFF_POSITIONS")) return std::atoi(n);
  return 6000;
}

TEST(Differential, FastSolveAndDecisionAgreeWithTheReference) {
  auto ref = testing::newState();
  auto fast = testing::newState();
  auto gen = testing::newState();
  seedRandom(*gen, 20261216);
  const int total = positionsPerRun();
  const int perSet = total / static_cast<int>(std::size(testing::kMaterials) * 3);
  int sound = 0, judged = 0, mismatches = 0;
  for (const testing::Material& material : testing::kMaterials) {
    for (int minDefences : {0, 1, 2}) {
      for (const Board& board : testing::randomPositions(*gen, material, perSet)) {
        ref->board = board;
        ref->settings.minDefences = minDefences;
        reference::solveMateInTwo(*ref);
        ASSERT_EQ(ref->board, board);

        fast->board = board;
        fast->settings.minDefences = minDefences;
        solveMateInTwo(*fast);
        ASSERT_EQ(fast->board, board);
        const bool refSound = ref->keyCount == 1;
        bool same = fast->keyCount == ref->keyCount;
        if (refSound) same = same && fast->foundKey == ref->foundKey && fast->keyPiece == ref->keyPiece;
        EXPECT_EQ(testing::listText(fast->currentList), testing::listText(ref->currentList));

        const bool decided = isSoundProblem(*fast);
        ASSERT_EQ(fast->board, board);
        same = same && decided == refSound;
        if (refSound) same = same && fast->foundKey == ref->foundKey && fast->keyPiece == ref->keyPiece;
        if (!same && ++mismatches <= 20)
          ADD_FAILURE() << boardToFen(board) << " minDefences " << minDefences << ": reference "
                        << ref->keyCount << ", fast " << fast->keyCount << ", decision " << decided;
        sound += refSound;
        ++judged;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GE(judged, total * 9 / 10);
  RecordProperty("judged", judged);
  RecordProperty("sound", sound);
  std::printf("judged %d positions, %d sound\n", judged, sound);
}

}  // namespace
}  // namespace twomover

namespace twomover {
namespace {

// Random positions are almost never sound, so the "yes" side of the verdict gets its
// own set: sound positions found by the decision form on quick material, and every
// position one piece away from them (a piece removed, or a pawn or knight added),
// where verdicts change most.
TEST(Differential, AroundSoundPositions) {
  auto ref = testing::newState();
  auto fast = testing::newState();
  auto gen = testing::newState();
  seedRandom(*gen, 424242);
  const testing::Material quick = {"quick", {0, 1, 1, 0, 1}, {1, 0, 0, 0, 0}, 1, 7};
  const int wanted = positionsPerRun() / 200;
  std::vector<Board> sound;
  while (static_cast<int>(sound.size()) < wanted) {
    for (const Board& b : testing::randomPositions(*gen, quick, 200)) {
      fast->board = b;
      fast->settings.minDefences = 1;
      if (isSoundProblem(*fast)) sound.push_back(b);
    }
  }
  std::vector<Board> boards;
  for (const Board& b : sound) {
    boards.push_back(b);
    for (int f = 1; f <= 8; ++f) {
      for (int r = 1; r <= 8; ++r) {
        Board v = b;
        if (typeOf(v[f][r]) == kKing) continue;
        if (v[f][r] != kEmpty) {
          v[f][r] = kEmpty;
        } else {
          v[f][r] = (r > 1 && r < 8) ? -kPawn : kKnight;
        }
        boards.push_back(v);
      }
    }
  }
  int judged = 0, soundCount = 0, mismatches = 0;
  for (const Board& board : boards) {
    ref->board = board;
    blackKingInCheck(*ref);
    if (ref->inCheck == 1) continue;  // not a position with White to move
    ref->settings.minDefences = fast->settings.minDefences = 1;
    reference::solveMateInTwo(*ref);
    fast->board = board;
    solveMateInTwo(*fast);
    const bool refSound = ref->keyCount == 1;
    bool same = fast->keyCount == ref->keyCount && fast->board == board;
    if (refSound) same = same && fast->foundKey == ref->foundKey && fast->keyPiece == ref->keyPiece;
    const bool decided = isSoundProblem(*fast);
    same = same && decided == refSound && fast->board == board;
    if (refSound) same = same && fast->foundKey == ref->foundKey && fast->keyPiece == ref->keyPiece;
    // The verdict in words rests on its own quick analysis: it must reach the same count.
    const int worded = analysePosition(*fast, false).keyCount();
    same = same && worded == ref->keyCount;
    if (!same && ++mismatches <= 20)
      ADD_FAILURE() << boardToFen(board) << ": reference " << ref->keyCount << ", fast " << fast->keyCount
                    << ", decision " << decided << ", analysis " << worded;
    soundCount += refSound;
    ++judged;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GE(soundCount, wanted);
  std::printf("judged %d positions around %d sound ones, %d sound\n", judged, wanted, soundCount);
}

}  // namespace
}  // namespace twomover
