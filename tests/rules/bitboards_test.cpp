// The attack sets against the board's own square-by-square tests: every slider
// table entry against a walk along the rays, and on random boards of every
// density the move lists against a plain square-by-square generator, the
// attackers, the king's safety and the legal lists against making each move, and
// the piece sets kept through make and unmake against a fresh count; and the legal
// moves counted without a list against the list.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "rules/attacks.h"
#include "rules/board_lines.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "rules/king_safety.h"
#include "rules/legal.h"
#include "rules/move_count.h"
#include "rules/movegen.h"
#include "rules/piece_lists.h"
#include "test_support.h"

namespace twomover {
namespace {

using attack_detail::relevantMask;
using attack_detail::slidingAttacks;

TEST(SliderTables, EveryOccupancyGivesTheRayWalksSet) {
  std::mt19937_64 random(5);
  for (int square = 0; square < 64; ++square)
    for (int lines = 0; lines < 2; ++lines) {
      const int first = lines ? 4 : 0, last = lines ? 7 : 3;
      const Bitboard mask = relevantMask(square, first, last);
      Bitboard subset = 0;
      do {
        // Squares outside the mask change nothing.
        const Bitboard occupied = subset | (random() & ~mask);
        const Bitboard expected = slidingAttacks(square, subset, first, last);
        ASSERT_EQ(lines ? rookAttacks(square, occupied) : bishopAttacks(square, occupied), expected)
            << "square " << square << " occupancy " << occupied;
        subset = (subset - mask) & mask;
      } while (subset != 0);
    }
}

// A random board: each side's king (now and then missing), then up to `crowd`
// other men each, pawns off the first and last rows.
Board randomBoard(std::mt19937& random, int crowd) {
  Board b{};
  constexpr PieceCode kTypes[] = {kPawn, kPawn, kPawn, kKnight, kBishop, kRook, kQueen};
  auto place = [&](PieceCode code) {
    for (;;) {
      const int f = static_cast<int>(random() % 8) + 1, r = static_cast<int>(random() % 8) + 1;
      if (b[f][r] != kEmpty || (typeOf(code) == kPawn && (r == 1 || r == 8))) continue;
      b[f][r] = code;
      return;
    }
  };
  for (int side : {kWhite, kBlack}) {
    if (random() % 16 != 0) place(side * kKing);
    const int men = static_cast<int>(random() % static_cast<unsigned>(crowd + 1));
    for (int i = 0; i < men; ++i) place(side * kTypes[random() % std::size(kTypes)]);
  }
  return b;
}

// The search context of a random level; a pawn that may have just made its
// double step may be taken en passant.
void randomContext(std::mt19937& random, SearchState& s, int side) {
  startAtDiagram(s, side);
  int epFile = 0;
  const Board& b = s.board;
  for (int f = 1; f <= 8; ++f) {
    const bool doubleStepped = side == kWhite ? b[f][4] == -kPawn && b[f][3] == kEmpty && b[f][2] == kEmpty
                                              : b[f][5] == kPawn && b[f][6] == kEmpty && b[f][7] == kEmpty;
    if (doubleStepped && random() % 2 == 0) epFile = f;
  }
  if (side == kWhite && random() % 2 == 0) {
    s.searchLevel = kDefenceLevel;
    s.epFileAfterDefence = epFile;
  } else if (side == kBlack) {
    s.searchLevel = random() % 2 == 0 ? kKeyLevel : kSecondMoveLevel;
    (s.searchLevel == kKeyLevel ? s.epFileAfterKey : s.epFileAfterSecondMove) = epFile;
  }
}

// The generator's order written out plainly, square by square: pieces file by file
// (a8, a7, ..., h1); a slider's rays in the board's direction order, each outward;
// the knight's jumps in their order; the king's squares file by file; a pawn's double
// step, single step (or its promotions N B R Q), captures to the lower then the
// higher file, en passant to the higher then the lower.
void referenceMoves(const SearchState& s, int side, MoveList& list) {
  const Board& b = s.board;
  constexpr Step kJumps[8] = {{+2, -1}, {+2, +1}, {-2, -1}, {-2, +1}, {-1, +2}, {+1, +2}, {-1, -2}, {+1, -2}};
  const auto own = [&](int f, int r) { return b[f][r] * side > 0; };
  const auto enemy = [&](int f, int r) { return b[f][r] * side < 0; };
  const auto add = [&](int f, int r, int tf, int tr, PieceCode placed) {
    list.append(Move{f, r, tf, tr, b[f][r], placed});
  };
  list.count = 0;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      if (!own(f, r)) continue;
      const PieceCode code = b[f][r];
      const PieceCode type = typeOf(code);
      if (type == kKing) {
        for (int tf = f - 1; tf <= f + 1; ++tf)
          for (int tr = r - 1; tr <= r + 1; ++tr)
            if (onBoard(tf, tr) && !own(tf, tr)) add(f, r, tf, tr, code);
      } else if (type == kKnight) {
        for (const Step& j : kJumps)
          if (onBoard(f + j.file, r + j.row) && !own(f + j.file, r + j.row)) add(f, r, f + j.file, r + j.row, code);
      } else if (type == kPawn) {
        const int to = r - side;
        if (to < 1 || to > 8) continue;
        const auto step = [&](int tf) {
          if (to == (side > 0 ? 1 : 8)) {
            for (PieceCode p : {kKnight, kBishop, kRook, kQueen}) add(f, r, tf, to, side * p);
          } else {
            add(f, r, tf, to, code);
          }
        };
        if (r == (side > 0 ? 7 : 2) && b[f][to] == kEmpty && b[f][to - side] == kEmpty) add(f, r, f, to - side, code);
        if (b[f][to] == kEmpty) step(f);
        if (f > 1 && enemy(f - 1, to)) step(f - 1);
        if (f < 8 && enemy(f + 1, to)) step(f + 1);
        const int ep = enPassantFileFor(s, side);
        if (ep != 0 && r == (side > 0 ? 4 : 5)) {
          if (f + 1 == ep) add(f, r, f + 1, to, side * kEnPassant);
          if (f - 1 == ep) add(f, r, f - 1, to, side * kEnPassant);
        }
      } else {
        const int first = type == kRook ? 4 : 0, last = type == kBishop ? 3 : 7;
        for (int d = first; d <= last; ++d)
          for (int tf = f + kDirections[d].file, tr = r + kDirections[d].row; onBoard(tf, tr) && !own(tf, tr);
               tf += kDirections[d].file, tr += kDirections[d].row) {
            add(f, r, tf, tr, code);
            if (b[tf][tr] != kEmpty) break;
          }
      }
    }
}

void expectSameForces(const Forces& a, const Forces& b, bool sameOrder) {
  EXPECT_EQ(a.occupied, b.occupied);
  EXPECT_EQ(a.whiteOccupied, b.whiteOccupied);
  for (int type = 0; type < 6; ++type) EXPECT_EQ(a.byType[type], b.byType[type]) << "type " << type;
  for (int side : {kWhite, kBlack}) {
    const PieceList& la = a.of(side);
    const PieceList& lb = b.of(side);
    ASSERT_EQ(la.count, lb.count);
    for (int i = 0; i < la.count; ++i) {
      const PieceList::Entry& p = la.piece[i];
      // Each entry's slot names it.
      EXPECT_EQ(a.slot[squareOf(p.file, p.row)], i);
      if (!sameOrder) continue;
      EXPECT_EQ(p.file, lb.piece[i].file);
      EXPECT_EQ(p.row, lb.piece[i].row);
      EXPECT_EQ(p.code, lb.piece[i].code);
    }
  }
}

TEST(BitboardDifferential, AttacksLegalityAndMadeMovesAgreeWithTheBoard) {
  std::mt19937 random(20270103);
  auto s = testing::newState();
  auto pseudo = std::make_unique<MoveList>();
  auto legal = std::make_unique<MoveList>();
  int legalMoves = 0, checks = 0;
  for (int position = 0; position < 10000; ++position) {
    s->board = randomBoard(random, 1 + position % 16);
    Forces forces;
    forces.collect(s->board);
    for (int side : {kWhite, kBlack}) {
      for (int sq = 0; sq < 64; ++sq)
        ASSERT_EQ(forces.attackersOf(sq, forces.occupied, side) != 0,
                  squareAttacked(s->board, fileOf(sq), rowOf(sq), side))
            << placementOf(s->board) << " square " << sq;
      // Whether each of a few sets is covered, as a whole.
      for (int k = 0; k < 4; ++k) {
        const Bitboard squares = (Bitboard{random()} << 32 | random()) & (Bitboard{random()} << 32 | random()) &
                                 (Bitboard{random()} << 32 | random());
        bool all = true;
        for (Bitboard q = squares; q != 0; q &= q - 1)
          all = all && squareAttacked(s->board, fileOf(std::countr_zero(q)), rowOf(std::countr_zero(q)), side);
        ASSERT_EQ(forces.attacksAll(squares, forces.occupied, side), all) << placementOf(s->board);
      }

      randomContext(random, *s, side);
      // Every way of listing gives the plain order.
      referenceMoves(*s, side, *legal);
      generateMovesInto(*s, side, *pseudo);
      ASSERT_EQ(testing::listText(*pseudo), testing::listText(*legal)) << placementOf(s->board);
      generateMovesInto(*s, side, forces, *pseudo);
      ASSERT_EQ(testing::listText(*pseudo), testing::listText(*legal)) << placementOf(s->board);
      pseudo->count = 0;
      for (int sq = 0; sq < 64; ++sq)
        if (s->board[fileOf(sq)][rowOf(sq)] * side > 0) appendPieceMoves(*s, forces, fileOf(sq), rowOf(sq), *pseudo);
      ASSERT_EQ(testing::listText(*pseudo), testing::listText(*legal)) << placementOf(s->board);
      KingSafety safety;
      safety.compute(*s, side, forces);
      checks += safety.checkerCount() > 0;
      legal->count = 0;
      for (int i = 1; i <= pseudo->count; ++i) {
        const Move& m = (*pseudo)[i];
        const bool onBoard = isLegalMove(*s, m, side);
        ASSERT_EQ(safety.isLegal(*s, m), onBoard) << placementOf(s->board) << " " << testing::uciName(m);
        if (onBoard) legal->append(m);
        // The sets follow the move and come back, the lists in their order.
        const Forces before = forces;
        const MadeMove made = makeMove(*s, side == kWhite ? kKeyLevel : kDefenceLevel, m);
        const Forces::Undo undo = forces.make(m, made.captured);
        Forces fresh;
        fresh.collect(s->board);
        expectSameForces(forces, fresh, false);
        forces.unmake(m, undo);
        unmakeMove(*s, m, made);
        expectSameForces(forces, before, true);
        if (::testing::Test::HasFailure()) FAIL() << placementOf(s->board) << " " << testing::uciName(m);
      }
      legalMoves += legal->count;
      legalMovesInto(*s, side, forces, *pseudo);
      ASSERT_EQ(testing::listText(*pseudo), testing::listText(*legal)) << placementOf(s->board);
      legalMovesInto(*s, side, *pseudo);
      ASSERT_EQ(testing::listText(*pseudo), testing::listText(*legal)) << placementOf(s->board);
      ASSERT_EQ(countLegalMoves(*s, side, forces), legal->count) << placementOf(s->board);
    }
  }
  // The boards put kings in check and leave moves to judge.
  EXPECT_GT(checks, 1000);
  EXPECT_GT(legalMoves, 150000);
}

// The count without a list against the list, on boards that also give a side a
// second king or none, or a pawn on the first or last row, in every search context.
TEST(BitboardDifferential, CountsWhatTheListsHold) {
  std::mt19937 random(34);
  auto s = testing::newState();
  auto list = std::make_unique<MoveList>();
  int counted = 0;
  for (int position = 0; position < 20000; ++position) {
    s->board = randomBoard(random, 1 + position % 16);
    for (int side : {kWhite, kBlack})
      if (random() % 8 == 0) {
        const int f = static_cast<int>(random() % 8) + 1, r = static_cast<int>(random() % 8) + 1;
        if (s->board[f][r] == kEmpty) s->board[f][r] = side * kKing;
      }
    if (random() % 8 == 0) {
      const int f = static_cast<int>(random() % 8) + 1, r = random() % 2 == 0 ? 1 : 8;
      if (s->board[f][r] == kEmpty) s->board[f][r] = (random() % 2 == 0 ? kWhite : kBlack) * kPawn;
    }
    Forces forces;
    forces.collect(s->board);
    for (int side : {kWhite, kBlack}) {
      randomContext(random, *s, side);
      const Board before = s->board;
      legalMovesInto(*s, side, forces, *list);
      ASSERT_EQ(countLegalMoves(*s, side, forces), list->count)
          << placementOf(s->board) << " side " << side << " level " << s->searchLevel;
      ASSERT_EQ(s->board, before);
      counted += list->count;
    }
  }
  EXPECT_GT(counted, 300000);
}

}  // namespace
}  // namespace twomover
