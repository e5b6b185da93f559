// Repeats by play as the judgement tells it: a problem that differs from a stored one
// only by an idle White man (the same Black men, key and mates) is the same problem.
#include "quality/repeat_play.h"

#include <gtest/gtest.h>

#include "files/collection.h"
#include "files/problem_record.h"
#include "files/repeat_index.h"
#include "rules/fen.h"

namespace twomover {
namespace {

// 1.Na6! with sixteen defences; each other placement below keeps that key.
constexpr const char* kProblem = "8/4R3/8/2Nkb3/8/4Q3/4K3/8";

// The board's image under symmetry `s` (bit 0 mirrors the files, bit 1 the rows, bit
// 2 swaps files and rows), built here so that a wrong hand-written FEN cannot pass.
Board image(const Board& b, int s) {
  Board out{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      int tf = (s & 1) ? 9 - f : f, tr = (s & 2) ? 9 - r : r;
      if (s & 4) std::swap(tf, tr);
      out[tf][tr] = b[f][r];
    }
  return out;
}

struct RepeatCase {
  const char* what;
  const char* stored;
  const char* composed;
  int symmetry;  // of the composed placement
  Repeat repeat;
};

const RepeatCase kCases[] = {
    {"the same position", kProblem, kProblem, 0, Repeat::kPosition},
    {"an idle knight added", kProblem, "7N/4R3/8/2Nkb3/8/4Q3/4K3/8", 0, Repeat::kPlay},
    {"an idle knight elsewhere on each side", "8/4R3/8/2Nkb3/8/4Q3/4K3/7N", "7N/4R3/8/2Nkb3/8/4Q3/4K3/8", 0,
     Repeat::kPlay},
    {"an idle knight added, turned a quarter", kProblem, "7N/4R3/8/2Nkb3/8/4Q3/4K3/8", 5, Repeat::kPlay},
    {"an idle pawn added, mirrored", kProblem, "8/4R3/8/2Nkb3/8/4Q2P/4K3/8", 1, Repeat::kPlay},
    {"an idle pawn stored, the pawnless one turned half round", "8/4R3/8/2Nkb3/8/4Q2P/4K3/8", kProblem, 3,
     Repeat::kPlay},
    {"a blocked Black pawn more (other Black men)", "8/4R3/8/2Nkb3/7P/4Q3/4K3/8", "8/4R3/8/2Nkb2p/7P/4Q3/4K3/8", 0,
     Repeat::kNone},
    {"a bishop that adds a second mate to the bishop's defences", kProblem, "8/4R3/8/2Nkb3/8/4Q3/4K2B/8", 0,
     Repeat::kNone},
    {"no sound problem: two cooked positions", "k7/8/1K6/8/8/8/R7/7R", "k7/8/1K6/8/8/8/R7/6R1", 0, Repeat::kNone},
};

TEST(RepeatPlay, TellsRepeatsByPositionAndByPlay) {
  for (const RepeatCase& c : kCases) {
    // Once indexed on the way, once read from a collection.
    RepeatIndex built(repeatPlayOf(VerdictKind::kBlock));
    ASSERT_EQ(built.insert(parsePlacement(c.stored)), Repeat::kNone) << c.what;
    ProblemCollection collection;
    collection.problemCount = 1;
    storeNewestRecord(collection, formatProblemRecord(parsePlacement(c.stored), "Computer"));
    RepeatIndex read(collection, repeatPlayOf(VerdictKind::kBlock));
    const Board composed = image(parsePlacement(c.composed), c.symmetry);
    EXPECT_EQ(built.insert(composed), c.repeat) << c.what;
    EXPECT_EQ(read.insert(composed), c.repeat) << c.what;
    // A repeat is not indexed; a new problem is, and repeats itself from then on.
    EXPECT_EQ(read.insert(composed), c.repeat == Repeat::kNone ? Repeat::kPosition : c.repeat) << c.what;
  }
}

}  // namespace
}  // namespace twomover
