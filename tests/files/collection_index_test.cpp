#include "files/collection_index.h"

#include <gtest/gtest.h>

#include "files/collection.h"
#include "rules/fen.h"

namespace twomover {
namespace {

struct RepeatCase {
  const char* what;
  const char* stored;
  const char* composed;
  bool repeat;
};

// The knight-and-bishop positions have no pawns: all eight symmetries count.
const RepeatCase kRepeatCases[] = {
    {"the same position", "8/8/p3R3/1k6/3B4/2K5/8/8", "8/8/p3R3/1k6/3B4/2K5/8/8", true},
    {"mirrored left to right, with a pawn", "8/8/p3R3/1k6/3B4/2K5/8/8", "8/8/3R3p/6k1/4B3/5K2/8/8", true},
    {"mirrored top to bottom, with a pawn", "8/8/p3R3/1k6/3B4/2K5/8/8", "8/8/2K5/3B4/1k6/p3R3/8/8", false},
    {"turned half round, with a pawn", "8/8/p3R3/1k6/3B4/2K5/8/8", "8/8/5K2/4B3/6k1/3R3p/8/8", false},
    {"another square for one man", "8/8/p3R3/1k6/3B4/2K5/8/8", "8/8/p2R4/1k6/3B4/2K5/8/8", false},
    {"the colours swapped", "8/8/p3R3/1k6/3B4/2K5/8/8", "8/8/P3r3/1K6/3b4/2k5/8/8", false},
    {"no pawns: mirrored left to right", "8/8/4R3/1k6/3B4/2K5/8/N7", "8/8/3R4/6k1/4B3/5K2/8/7N", true},
    {"no pawns: mirrored top to bottom", "8/8/4R3/1k6/3B4/2K5/8/N7", "N7/8/2K5/3B4/1k6/4R3/8/8", true},
    {"no pawns: turned half round", "8/8/4R3/1k6/3B4/2K5/8/N7", "7N/8/5K2/4B3/6k1/3R4/8/8", true},
    {"no pawns: turned a quarter", "8/8/4R3/1k6/3B4/2K5/8/N7", "N7/4k3/2K5/3B4/5R2/8/8/8", true},
    {"no pawns: reflected in the long diagonal", "8/8/4R3/1k6/3B4/2K5/8/N7", "8/8/8/5R2/3B4/2K5/4k3/N7", true},
    {"no pawns: another square for one man", "8/8/4R3/1k6/3B4/2K5/8/N7", "8/8/4R3/1k6/3B4/2K5/8/1N6", false},
};

// Builds the images the cases name from the board itself, so that a wrong
// hand-written FEN cannot make a case pass.
Board transformed(const Board& b, bool mirrorFiles, bool mirrorRows, bool swap) {
  Board out{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      int tf = mirrorFiles ? 9 - f : f, tr = mirrorRows ? 9 - r : r;
      if (swap) std::swap(tf, tr);
      out[tf][tr] = b[f][r];
    }
  return out;
}

TEST(CollectionIndex, TellsRepeatsFromNewPositions) {
  for (const RepeatCase& c : kRepeatCases) {
    ProblemCollection collection;
    collection.problemCount = 1;
    collection.records.push_back(formatProblemRecord(parsePlacement(c.stored), "Computer"));
    const CollectionIndex index(collection);
    EXPECT_EQ(index.contains(parsePlacement(c.composed)), c.repeat) << c.what;
  }
}

TEST(CollectionIndex, EveryImageOfAPawnlessPositionAndOnlyTheMirrorWithPawns) {
  const Board pawnless = parsePlacement("8/8/4R3/1k6/3B4/2K5/8/N7");
  const Board withPawn = parsePlacement("8/8/p3R3/1k6/3B4/2K5/8/8");
  for (int s = 0; s < 8; ++s) {
    const bool files = s & 1, rows = s & 2, swap = s & 4;
    EXPECT_EQ(canonicalPositionKey(transformed(pawnless, files, rows, swap)), canonicalPositionKey(pawnless)) << s;
    EXPECT_EQ(canonicalPositionKey(transformed(withPawn, files, rows, swap)) == canonicalPositionKey(withPawn),
              s <= 1)
        << s;
  }
}

TEST(CollectionIndex, InsertRefusesTheSecondOfAPositionAndItsMirror) {
  const Board board = parsePlacement("8/8/p3R3/1k6/3B4/2K5/8/8");
  CollectionIndex index;
  EXPECT_TRUE(index.insert(board));
  EXPECT_FALSE(index.insert(transformed(board, true, false, false)));
  EXPECT_FALSE(index.insert(board));
  EXPECT_TRUE(index.insert(transformed(board, false, true, false)));
  EXPECT_EQ(index.size(), 2u);
}

TEST(CollectionIndex, SkipsRecordsThatAreNoBoard) {
  ProblemCollection collection;
  collection.records.push_back("not a record");
  collection.records.push_back(formatProblemRecord(parsePlacement("8/8/p3R3/1k6/3B4/2K5/8/8"), "Computer"));
  collection.problemCount = 2;
  const CollectionIndex index(collection);
  EXPECT_EQ(index.size(), 1u);
  EXPECT_TRUE(index.contains(parsePlacement("8/8/p3R3/1k6/3B4/2K5/8/8")));
}

}  // namespace
}  // namespace twomover
