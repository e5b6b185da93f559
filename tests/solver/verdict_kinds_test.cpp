// The table of verdict kinds: each kind's decision form agrees with its words and with
// the full verdicts, on problems of each kind and on random positions.
#include <gtest/gtest.h>

#include "solver/general_verdict.h"
#include "solver/random_positions.h"
#include "solver/solver.h"
#include "solver/verdict_kinds.h"
#include "test_support.h"

namespace twomover {
namespace {

constexpr VerdictKind kKinds[] = {VerdictKind::kBlock, VerdictKind::kAnyKey, VerdictKind::kThreat};

struct KindCase {
  const char* name;
  const char* placement;
  int minDefences;
  const char* words[kVerdictKindCount];  // by kind, in the table's order
};

const KindCase kCases[] = {
    // A block problem: no threat, so no threat problem either.
    {"block", "8/8/p3R3/1k6/3B4/2K5/8/8", 2,
     {"sound: 1.Kb3!", "sound: 1.Kb3!", "its key 1.Kb3 threatens nothing"}},
    // A threat problem: the block rules reject the threat.
    {"threat", "5R2/4K2p/7P/1Q6/3pp3/2kr4/2b4P/2N5", 2,
     {"rejected: the key threatens 2.Na2# (1.Rf2)", "sound: 1.Rf2!", "sound: 1.Rf2!"}},
};

class VerdictKindsTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(VerdictKindsTest, EachKindDecidesAndWordsItsOwnVerdict) {
  const KindCase& c = GetParam();
  for (const VerdictKind kind : kKinds) {
    auto s = testing::stateWith(c.placement);
    s->minDefences = c.minDefences;
    const Board diagram = s->board;
    const std::string words = c.words[static_cast<int>(kind)];
    SCOPED_TRACE(verdictKind(kind).name);
    EXPECT_EQ(verdictWords(*s, kind), words);
    EXPECT_EQ(s->board, diagram);
    EXPECT_EQ(isSoundOfKind(*s, kind), words.starts_with("sound: "));
    EXPECT_EQ(s->board, diagram);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, VerdictKindsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sound of any kind means sound as any mate in two with the same key; a block problem
// or a threat problem found sound is so by its own decision form and words alike.
TEST(VerdictKinds, TheKindsAgreeOnRandomPositions) {
  auto e = std::make_unique<EngineState>();
  seedRandom(*e, 30);
  int sound[kVerdictKindCount] = {};
  for (const testing::Material& m : testing::kMaterials) {
    for (const Board& board : testing::randomPositions(*e, m, 400)) {
      SearchState& s = e->search;
      s.minDefences = 1;
      s.board = board;
      const GeneralVerdict general = solveGeneral(s);
      for (const VerdictKind kind : kKinds) {
        s.board = board;
        const bool decided = isSoundOfKind(s, kind);
        ASSERT_EQ(s.board, board);
        ASSERT_EQ(decided, verdictWords(s, kind).starts_with("sound: ")) << verdictKind(kind).name;
        if (!decided) {
          EXPECT_NE(s.keyCount, 1);
          continue;
        }
        ++sound[static_cast<int>(kind)];
        ASSERT_TRUE(general.sound()) << verdictKind(kind).name;
        const Move& key = general.keys.front();
        EXPECT_EQ(s.foundKey, (KeyMove{key.fromFile, key.fromRow, key.toFile, key.toRow}));
        EXPECT_EQ(s.keyPiece, key.mover);
      }
    }
  }
  // Random positions are seldom problems; the any-key verdict finds some.
  EXPECT_GT(sound[static_cast<int>(VerdictKind::kAnyKey)], 0);
}

}  // namespace
}  // namespace twomover
