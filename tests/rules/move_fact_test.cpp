#include "rules/move_fact.h"

#include <gtest/gtest.h>

#include "rules/fen.h"
#include "rules/legal.h"
#include "test_support.h"

namespace twomover {
namespace {

// A legal move of a position as facts, with the mark its caller found, written in
// every notation: the pieces named as each reader wants them, the rest alike.
struct FactCase {
  const char* placement;
  int side;
  int searchLevel;
  int epFile;
  const char* uci;
  MoveMark mark;
  const char* english;
  const char* problem;
  const char* figurines;
  const char* san;
  const char* coordinates;
};

class MoveFactTest : public ::testing::TestWithParam<FactCase> {};

TEST_P(MoveFactTest, EachNotationWritesTheSameFacts) {
  const FactCase& c = GetParam();
  auto s = testing::stateWith(c.placement);
  s->searchLevel = c.searchLevel;
  s->epFileAfterDefence = c.epFile;
  s->SideToMove = c.side;
  legalMovesInto(*s, c.side, s->currentList);
  for (int i = 1; i <= s->currentList.count; ++i) {
    if (testing::uciName(s->currentList[i]) != c.uci) continue;
    const MoveFact fact = moveFact(s->board, s->currentList[i], s->currentList, c.mark);
    EXPECT_EQ(algebraic(fact), c.english);
    EXPECT_EQ(algebraic(fact, MoveNotation::kProblem), c.problem);
    EXPECT_EQ(algebraic(fact, MoveNotation::kFigurines), c.figurines);
    EXPECT_EQ(san(fact), c.san);
    EXPECT_EQ(moveCoordinates(fact.move), c.coordinates);
    EXPECT_EQ(fact.checks(), c.mark == MoveMark::kCheck);
    EXPECT_EQ(fact.mates(), c.mark == MoveMark::kMate);
    return;
  }
  FAIL() << c.uci << " is not a legal move here";
}

const FactCase kFacts[] = {
    // A knight's capture that checks; a knight that another of its kind could replace.
    {"8/8/8/8/8/3p4/8/k3N2K", kWhite, 0, 0, "e1d3", MoveMark::kCheck, "Nxd3+", "Sxd3+", "\u2658xd3+", "Nxd3+",
     "e1d3"},
    {"7k/8/8/8/8/8/8/KN3N2", kWhite, 0, 0, "b1d2", MoveMark::kNone, "Nbd2", "Sbd2", "\u2658bd2", "Nbd2", "b1d2"},
    // Promotions: the new piece named after "=", in the coordinates by its small letter.
    {"7k/4P3/8/8/8/8/8/K7", kWhite, 0, 0, "e7e8n", MoveMark::kMate, "e8=N#", "e8=S#", "e8=\u2658#", "e8=N#",
     "e7e8n"},
    {"7k/8/8/8/8/8/1p6/R6K", kBlack, 0, 0, "b2a1q", MoveMark::kCheck, "bxa1=Q+", "bxa1=Q+", "bxa1=\u2655+",
     "bxa1=Q+", "b2a1q"},
    // A rook named by its file, another by its rank; a king; a queen by both.
    {"7k/8/8/8/8/8/8/KR5R", kWhite, 0, 0, "h1e1", MoveMark::kNone, "Rhe1", "Rhe1", "\u2656he1", "Rhe1", "h1e1"},
    {"7k/R7/8/8/8/8/8/R6K", kWhite, 0, 0, "a1a4", MoveMark::kNone, "R1a4", "R1a4", "\u26561a4", "R1a4", "a1a4"},
    {"7k/8/8/8/Q1Q5/8/Q7/7K", kWhite, 0, 0, "a4b3", MoveMark::kNone, "Qa4b3", "Qa4b3", "\u2655a4b3", "Qa4b3",
     "a4b3"},
    {"4k3/8/8/8/8/8/8/4K2R", kBlack, 0, 0, "e8f7", MoveMark::kNone, "Kf7", "Kf7", "\u2654f7", "Kf7", "e8f7"},
    // En passant: the readers' words; SAN drops them on a plain move only.
    {"7k/8/8/3pP3/8/8/8/K7", kWhite, 2, 4, "e5d6ep", MoveMark::kNone, "exd6 e.p.", "exd6 e.p.", "exd6 e.p.", "exd6",
     "e5d6"},
    {"7k/8/8/3pP3/8/8/8/K7", kWhite, 2, 4, "e5d6ep", MoveMark::kMate, "exd6 e.p.#", "exd6 e.p.#", "exd6 e.p.#",
     "exd6 e.p.#", "e5d6"},
};

INSTANTIATE_TEST_SUITE_P(Rules, MoveFactTest, ::testing::ValuesIn(kFacts));

TEST(MoveFact, TellsTheCaptureAndTheEnPassantFromTheBoard) {
  auto s = testing::stateWith("7k/8/8/3pP3/8/8/8/K7");
  s->searchLevel = 2;
  s->epFileAfterDefence = 4;
  legalMovesInto(*s, kWhite, s->currentList);
  int seen = 0;
  for (int i = 1; i <= s->currentList.count; ++i) {
    const MoveFact fact = moveFact(s->board, s->currentList[i], s->currentList);
    const std::string uci = testing::uciName(fact.move);
    EXPECT_EQ(fact.enPassant(), uci == "e5d6ep") << uci;
    EXPECT_EQ(fact.capture, uci == "e5d6ep") << uci;
    EXPECT_FALSE(fact.promotes()) << uci;
    seen += uci == "e5d6ep" || uci == "e5e6";
  }
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace twomover
