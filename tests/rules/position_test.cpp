#include "rules/position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "rules/check.h"
#include "rules/movegen.h"
#include "test_support.h"

namespace twomover {
namespace {

// What a made move may change besides the board and the piece lists.
struct Context {
  std::int32_t level, epKey, epDefence, epSecond, whiteKingFile, whiteKingRow, blackKingFile, blackKingRow;
  bool operator==(const Context&) const = default;
};
Context contextOf(const SearchState& s) {
  return {s.searchLevel,  s.epFileAfterKey, s.epFileAfterDefence, s.epFileAfterSecondMove,
          s.whiteKingFile, s.whiteKingRow,  s.blackKingFile,      s.blackKingRow};
}

// Exactly the same lists, in the same order, with the same sets and slots.
void expectSameForces(const Forces& a, const Forces& b) {
  EXPECT_EQ(a.occupied, b.occupied);
  EXPECT_EQ(a.whiteOccupied, b.whiteOccupied);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.byType[i], b.byType[i]);
  for (int side : {kWhite, kBlack}) {
    const PieceList &x = a.of(side), &y = b.of(side);
    ASSERT_EQ(x.count, y.count);
    for (int i = 0; i < x.count; ++i) {
      EXPECT_EQ(std::tie(x.piece[i].file, x.piece[i].row, x.piece[i].code, x.piece[i].kinds),
                std::tie(y.piece[i].file, y.piece[i].row, y.piece[i].code, y.piece[i].kinds));
      EXPECT_EQ(a.slot[squareOf(x.piece[i].file, x.piece[i].row)], b.slot[squareOf(y.piece[i].file, y.piece[i].row)]);
    }
  }
}

// The lists as a fresh look at the board would give them, whatever their order.
void expectInStepWithBoard(const Forces& f, const Board& board) {
  Forces fresh;
  fresh.collect(board);
  EXPECT_EQ(f.occupied, fresh.occupied);
  EXPECT_EQ(f.whiteOccupied, fresh.whiteOccupied);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.byType[i], fresh.byType[i]);
  for (int side : {kWhite, kBlack}) {
    const PieceList& list = f.of(side);
    std::vector<std::tuple<int, int, PieceCode>> got, want;
    for (int i = 0; i < list.count; ++i) {
      got.emplace_back(list.piece[i].file, list.piece[i].row, list.piece[i].code);
      EXPECT_EQ(f.slot[squareOf(list.piece[i].file, list.piece[i].row)], i);
    }
    for (int i = 0; i < fresh.of(side).count; ++i)
      want.emplace_back(fresh.of(side).piece[i].file, fresh.of(side).piece[i].row, fresh.of(side).piece[i].code);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

struct WholeCase {
  const char* name;
  const char* placement;
  int side;
  int epFile;  // the file the other side's last move double-stepped on, else 0
};

class PositionWhole : public ::testing::TestWithParam<WholeCase> {};

// Every move of the side and every reply to it, made and taken back through
// Position: the board and the lists agree after each make, and each unmake puts
// back the board, the lists (their order too), the level, the en-passant files
// and the kings' squares exactly.
TEST_P(PositionWhole, MakesAndTakesBackEveryMoveWhole) {
  const WholeCase& c = GetParam();
  auto s = testing::stateWith(c.placement);
  startAfterMove(*s, c.side, c.epFile);
  locateKing(*s, kWhite);
  locateKing(*s, kBlack);
  Forces forces;
  forces.collect(s->board);
  Position position(*s, forces);
  const int level = c.side == kWhite ? kKeyLevel : kDefenceLevel;
  const int replyLevel = c.side == kWhite ? kDefenceLevel : kSecondMoveLevel;
  const Board before = s->board;
  const Context context = contextOf(*s);
  const Forces lists = forces;
  MoveList moves, replies;
  generateMovesInto(*s, c.side, forces, moves);
  ASSERT_GT(moves.count, 0);
  for (int i = 1; i <= moves.count; ++i) {
    const Move& m = moves[i];
    SCOPED_TRACE(testing::uciName(m));
    const Position::Undo undo = position.make(level, m);
    EXPECT_EQ(s->searchLevel, level);
    EXPECT_EQ(enPassantFileFor(*s, -c.side), enPassantFileAfter(m));
    expectInStepWithBoard(forces, s->board);
    const Board afterMove = s->board;
    const Context afterContext = contextOf(*s);
    const Forces afterLists = forces;
    generateMovesInto(*s, -c.side, forces, replies);
    for (int j = 1; j <= replies.count; ++j) {
      const Position::Scope reply(position, replyLevel, replies[j]);
      expectInStepWithBoard(forces, s->board);
    }
    EXPECT_EQ(s->board, afterMove);
    EXPECT_EQ(contextOf(*s), afterContext);
    expectSameForces(forces, afterLists);
    position.unmake(m, undo);
    EXPECT_EQ(s->board, before);
    EXPECT_EQ(contextOf(*s), context);
    expectSameForces(forces, lists);
  }
}

const WholeCase kWholeCases[] = {
    {"opening_moves", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", kWhite, 0},
    {"captures_and_promotions", "r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R", kWhite, 4},
    {"black_takes_en_passant_and_promotes", "4k3/8/8/8/3pP3/8/1p4p1/R3K2R", kBlack, 5},
    {"kings_walk", "8/8/3k4/8/8/4K3/8/8", kWhite, 0},
    {"crowded_queens", "QQQQ3k/8/8/8/8/8/8/qqqq3K", kBlack, 0},
};

INSTANTIATE_TEST_SUITE_P(Rules, PositionWhole, ::testing::ValuesIn(kWholeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A Black pass after White's double step: White moves again with no en passant of
// its own, and Black's double step of before is forgotten until the pass is taken back.
TEST(BlackPass, WhiteMovesAgainWithoutEnPassant) {
  auto s = testing::stateWith("4k3/8/8/3Pp3/8/8/8/4K3");
  startAfterMove(*s, kWhite, 5);
  ASSERT_EQ(enPassantFileFor(*s, kWhite), 5);
  const Board board = s->board;
  const Context before = contextOf(*s);
  {
    const BlackPassScope pass(*s);
    EXPECT_EQ(s->searchLevel, kDefenceLevel);
    EXPECT_EQ(enPassantFileFor(*s, kWhite), 0);
    EXPECT_EQ(s->board, board);
  }
  EXPECT_EQ(contextOf(*s), before);
  const MadeMove made = makeBlackPass(*s);
  EXPECT_EQ(enPassantFileFor(*s, kWhite), 0);
  unmakeBlackPass(*s, made);
  EXPECT_EQ(contextOf(*s), before);
}

// A MoveScope takes its move back when it ends, the kings' squares included.
TEST(MoveScope, TakesTheMoveBackAtItsEnd) {
  auto s = testing::stateWith("4k3/8/8/8/8/8/4P3/4K3");
  startAtDiagram(*s, kWhite);
  locateKing(*s, kWhite);
  locateKing(*s, kBlack);
  const Board board = s->board;
  const Context before = contextOf(*s);
  {
    const MoveScope pawn(*s, kKeyLevel, Move{5, 7, 5, 5, kPawn, kPawn});
    EXPECT_EQ(s->board[5][5], kPawn);
    EXPECT_EQ(s->epFileAfterKey, 5);
    const MoveScope king(*s, kDefenceLevel, Move{5, 1, 4, 2, -kKing, -kKing});
    EXPECT_EQ(std::tie(s->blackKingFile, s->blackKingRow), std::make_tuple(4, 2));
    EXPECT_EQ(pawn.captured(), kEmpty);
  }
  EXPECT_EQ(s->board, board);
  EXPECT_EQ(contextOf(*s), before);
}

}  // namespace
}  // namespace twomover
