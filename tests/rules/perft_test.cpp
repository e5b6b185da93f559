// The legal move tree counted to a few plies against Stockfish's counts of the same
// positions (castling rights removed): the usual perft positions, promotions, en
// passant that takes a checker or would uncover the king, a two-mover diagram.
#include "rules/perft.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

struct PerftCase {
  const char* name;
  const char* placement;
  int side;
  int epFile;
  int depth;
  std::uint64_t nodes;  // Stockfish 15.1, go perft
};

const PerftCase kCases[] = {
    {"InitialPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", kWhite, 0, 4, 197281},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", kWhite, 0, 3, 86677},
    {"RookEndgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", kWhite, 0, 5, 674624},
    {"PromotionsAndPins", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1", kWhite, 0, 3, 9221},
    {"PromotionRace", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N", kBlack, 0, 4, 182838},
    {"EnPassantTakesTheChecker", "8/8/8/2k5/3Pp3/8/8/4K3", kBlack, 4, 4, 2369},
    {"EnPassantWouldUncoverTheKing", "8/8/8/8/k2Pp2Q/8/8/3K4", kBlack, 4, 3, 863},
    {"TwoMover", "3R4/3p1p2/2pk1N2/1rN1p3/2P1Q3/3b4/7B/K7", kWhite, 0, 3, 27443},
};

class PerftTest : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsWhatStockfishCounts) {
  const PerftCase& c = GetParam();
  auto s = testing::stateWith(c.placement);
  startCounting(*s, c.side, c.epFile);
  const Board before = s->board;
  EXPECT_EQ(perft(*s, c.side, c.depth), c.nodes);
  EXPECT_EQ(s->board, before);
}

INSTANTIATE_TEST_SUITE_P(Rules, PerftTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace twomover
