// The index of repeats with a play told by the test: it compares plays and their
// images, and asks for a play only when the Black men match, once for each problem.
#include "files/repeat_index.h"

#include <gtest/gtest.h>

#include <map>

#include "files/collection.h"
#include "files/problem_record.h"
#include "rules/fen.h"

namespace twomover {
namespace {

PlayStep standing(const Board& board, int f, int r) {
  const auto file = static_cast<std::int8_t>(f), row = static_cast<std::int8_t>(r);
  return {board[f][r], file, row, file, row, 0};
}

// A stand-in play that follows the board through its images: the key by the White
// queen, standing still, and each Black man a reply with no mates, listed in the
// board's order (so the index must sort). No queen: no sound problem. Counts the
// boards asked for by their placement.
struct CountingPlay {
  std::map<std::string, int> asked;
  PlayOfBoard function() {
    return [this](const Board& board) -> std::optional<ProblemPlay> {
      ++asked[placementOf(board)];
      ProblemPlay play;
      bool queen = false;
      for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r) {
          if (board[f][r] == kQueen) play.key = standing(board, f, r), queen = true;
          if (board[f][r] < 0) play.lines.push_back({standing(board, f, r), {}});
        }
      if (!queen) return std::nullopt;
      return play;
    };
  }
};

struct RepeatCase {
  const char* what;
  const char* stored;
  const char* composed;
  Repeat repeat;
  bool playAsked;
};

const RepeatCase kCases[] = {
    {"the same position", "8/8/1q6/2k5/8/3Q4/8/4K3", "8/8/1q6/2k5/8/3Q4/8/4K3", Repeat::kPosition, false},
    {"its mirror image", "8/8/1q6/2k5/8/3Q4/8/4K3", "8/8/6q1/5k2/8/4Q3/8/3K4", Repeat::kPosition, false},
    {"other Black men", "8/8/1q6/2k5/8/3Q4/8/4K3", "8/8/1r6/2k5/8/3Q4/8/4K3", Repeat::kNone, false},
    {"an idle man more, the same play", "8/8/1q6/2k5/8/3Q4/8/4K3", "8/8/1q6/2k5/8/3Q4/8/4K2N", Repeat::kPlay, true},
    {"an idle man more, the play mirrored", "8/8/1q6/2k5/8/3Q4/8/4K3", "8/8/6q1/5k2/8/4Q3/8/N2K4", Repeat::kPlay,
     true},
    {"the same Black men, another key", "8/8/1q6/2k5/8/3Q4/8/4K3", "8/8/1q6/2k5/3Q4/8/8/4K3", Repeat::kNone, true},
    {"the stored one no sound problem", "8/8/1q6/2k5/8/3R4/8/4K3", "8/8/1q6/2k5/8/3Q4/8/4K3", Repeat::kNone, true},
};

TEST(RepeatIndex, ComparesPlaysAndTheirImages) {
  for (const RepeatCase& c : kCases) {
    // Once indexed on the way, once read from a collection.
    CountingPlay built, read;
    RepeatIndex onTheWay(built.function());
    ASSERT_EQ(onTheWay.insert(parsePlacement(c.stored)), Repeat::kNone) << c.what;
    ProblemCollection collection;
    collection.problemCount = 1;
    storeNewestRecord(collection, formatProblemRecord(parsePlacement(c.stored), "Computer"));
    RepeatIndex fromFile(collection, read.function());
    for (auto* run : {&onTheWay, &fromFile}) EXPECT_EQ(run->insert(parsePlacement(c.composed)), c.repeat) << c.what;
    EXPECT_EQ(!built.asked.empty(), c.playAsked) << c.what;
    EXPECT_EQ(built.asked, read.asked) << c.what;
  }
}

TEST(RepeatIndex, AsksForEachPlayOnce) {
  CountingPlay play;
  RepeatIndex index(play.function());
  const char* stored = "8/8/1q6/2k5/8/3Q4/8/4K3";
  ASSERT_EQ(index.insert(parsePlacement(stored)), Repeat::kNone);
  for (const char* composed : {"8/8/1q6/2k5/3Q4/8/8/4K3", "8/8/1q6/2k5/8/8/3Q4/4K3", "8/8/1q6/2k5/8/3Q4/8/4K2N"})
    index.insert(parsePlacement(composed));
  for (const auto& [placement, times] : play.asked) EXPECT_EQ(times, 1) << placement;
  EXPECT_EQ(play.asked.count(stored), 1u);
}

}  // namespace
}  // namespace twomover
