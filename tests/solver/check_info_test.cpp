// The check table against the board: on random positions as the composer makes
// them, every White move's check as the table tells it beside the move made and
// the Black king looked at (legal moves: a king never checks), the checkers it
// names, and the direct checks it lists
// for the pieces it says can only check directly.
#include "solver/check_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "rules/attacks.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/piece_lists.h"
#include "solver/random_positions.h"
#include "test_support.h"

namespace twomover {
namespace {

TEST(CheckInfoDifferential, AgreesWithTheMoveMadeOnRandomPositions) {
  auto gen = std::make_unique<EngineState>();
  seedRandom(*gen, 20270104);
  auto s = testing::newState();
  auto moves = std::make_unique<MoveList>();
  auto direct = std::make_unique<MoveList>();
  int checking = 0, discovered = 0;
  for (const testing::Material& material : testing::kMaterials)
    for (const Board& board : testing::randomPositions(*gen, material, 400)) {
      s->board = board;
      startAtDiagram(*s, kWhite);
      ASSERT_TRUE(locateKing(*s, kBlack));
      Forces forces;
      forces.collect(s->board);
      CheckInfo info;
      info.compute(s->board, forces.occupied, s->blackKingFile, s->blackKingRow);
      legalMovesInto(*s, kWhite, forces, *moves);
      for (int i = 1; i <= moves->count; ++i) {
        const Move& m = (*moves)[i];
        if (s->board[m.toFile][m.toRow] == -kKing) continue;
        const MadeMove made = makeMove(*s, kKeyLevel, m);
        Forces after;
        after.collect(s->board);
        const Bitboard checkers =
            after.attackersOf(squareOf(s->blackKingFile, s->blackKingRow), after.occupied, kWhite);
        unmakeMove(*s, m, made);
        const std::string where = placementOf(board) + " " + testing::uciName(m);
        ASSERT_EQ(info.givesCheck(m), checkers != 0) << where;
        if (checkers == 0) continue;
        ++checking;
        const CheckInfo::Checkers named = info.checkersAfter(m);
        const bool two = (checkers & (checkers - 1)) != 0;
        ASSERT_EQ(named.count, two ? 2 : 1) << where;
        ASSERT_NE(checkers & bitOf(named.file, named.row), 0u) << where;
        discovered += (checkers & bitOf(m.toFile, m.toRow)) == 0;
        if (info.reachOf(m.fromFile, m.fromRow, m.mover) == CheckInfo::Reach::kNone)
          FAIL() << where << ": a checking move of a piece said to give none";
      }
      // The pieces that can only check directly list exactly their checking moves.
      for (int i = 0; i < forces.white.count; ++i) {
        const PieceList::Entry& p = forces.white.piece[i];
        if (info.reachOf(p.file, p.row, p.code) != CheckInfo::Reach::kDirect) continue;
        direct->count = 0;
        info.appendDirectChecks(s->board, forces.occupied, p.file, p.row, p.code, *direct);
        std::vector<std::string> listed, expected;
        for (int k = 1; k <= direct->count; ++k) listed.push_back(testing::uciName((*direct)[k]));
        // Listed before legality is asked, like every move of the generator.
        generateMovesInto(*s, kWhite, forces, *moves);
        for (int k = 1; k <= moves->count; ++k) {
          const Move& m = (*moves)[k];
          if (m.fromFile == p.file && m.fromRow == p.row && s->board[m.toFile][m.toRow] != -kKing &&
              info.givesCheck(m))
            expected.push_back(testing::uciName(m));
        }
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(listed, expected) << placementOf(board);
      }
    }
  // The positions give checks of both kinds to judge.
  EXPECT_GT(checking, 5000);
  EXPECT_GT(discovered, 100);
}

}  // namespace
}  // namespace twomover
