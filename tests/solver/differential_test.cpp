// The fast solver and its decision form against the exhaustive reference, on
// random positions made as the composer makes them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "rules/fen.h"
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
