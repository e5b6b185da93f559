// Differential test of the legal move lists against chess.js. The fixture is
// written by tools/oracle/generate-legal-moves.mjs: random positions of every
// density, a large share with the side to move in check, and positions just
// after a double step with a pawn beside it, each with the legal moves chess.js
// finds there; their number is also counted without a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "rules/legal.h"
#include "rules/move_count.h"
#include "rules/movegen.h"
#include "rules/piece_lists.h"
#include "test_support.h"

namespace twomover {
namespace {

// Sorted lists of names on both sides; as multisets, a move we list twice shows
// up as extra.
struct Difference {
  std::vector<std::string> missing;  // chess.js has them, we do not
  std::vector<std::string> extra;    // we have them, chess.js does not
};

Difference compare(const std::vector<std::string>& expected, const std::vector<std::string>& ours) {
  Difference d;
  std::set_difference(expected.begin(), expected.end(), ours.begin(), ours.end(),
                      std::back_inserter(d.missing));
  std::set_difference(ours.begin(), ours.end(), expected.begin(), expected.end(),
                      std::back_inserter(d.extra));
  return d;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

TEST(OracleTest, LegalMovesAgreeWithChessJs) {
  std::ifstream in(TWOMOVER_TEST_DATA "/legal_moves.txt");
  ASSERT_TRUE(in.is_open()) << "cannot open " TWOMOVER_TEST_DATA "/legal_moves.txt";

  // One state for every position, as the solver reuses its state: that also puts
  // the check tests' remembered king squares through positions they do not fit.
  auto state = testing::newState();
  int positions = 0, mismatches = 0, moves = 0, enPassantPositions = 0, enPassantCaptures = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string placement, side, enPassant;
    ASSERT_TRUE(fields >> placement >> side >> enPassant) << "malformed fixture line: " << line;
    ASSERT_TRUE(side == "w" || side == "b") << "malformed fixture line: " << line;
    const bool hasEnPassant = enPassant != "-";
    ASSERT_TRUE(!hasEnPassant || (enPassant.size() == 2 && enPassant[0] >= 'a' && enPassant[0] <= 'h' &&
                                  enPassant[1] == (side == "w" ? '6' : '3')))
        << "malformed fixture line: " << line;
    std::vector<std::string> expected{std::istream_iterator<std::string>(fields), {}};
    std::sort(expected.begin(), expected.end());
    ++positions;
    enPassantPositions += hasEnPassant;
    moves += static_cast<int>(expected.size());

    state->board = parsePlacement(placement);
    state->SideToMove = side == "w" ? kWhite : kBlack;
    // En passant comes from the search context, as after a defence (White takes)
    // or after a key (Black takes); level 0 allows none.
    const int epFile = hasEnPassant ? enPassant[0] - 'a' + 1 : 0;
    state->searchLevel = !hasEnPassant ? 0 : side == "w" ? 2 : 1;
    state->epFileAfterDefence = side == "w" ? epFile : 0;
    state->epFileAfterKey = side == "b" ? epFile : 0;
    const Board before = state->board;
    legalMovesInto(*state, state->SideToMove, state->currentList);
    ASSERT_EQ(state->board, before) << placement << " " << side << ": the board was changed";
    {
      // The count without a list, as perft takes its last ply.
      Forces forces;
      forces.collect(state->board);
      EXPECT_EQ(countLegalMoves(*state, state->SideToMove, forces), static_cast<int>(expected.size()))
          << placement << " " << side << ": the count differs from chess.js's";
      ASSERT_EQ(state->board, before) << placement << " " << side << ": the count changed the board";
    }

    std::vector<std::string> ours;
    for (int i = 1; i <= state->currentList.count; ++i) {
      const Move& m = state->currentList[i];
      std::string name = testing::uciName(m);
      // chess.js names an en-passant capture by its squares alone.
      if (typeOf(m.placed) == kEnPassant) {
        name.resize(4);
        ++enPassantCaptures;
      }
      ours.push_back(name);
    }
    std::sort(ours.begin(), ours.end());

    if (ours != expected) {
      const Difference d = compare(expected, ours);
      ++mismatches;
      ADD_FAILURE() << placement << " " << side << " - - 0 1\n"
                    << "  missing (chess.js only): " << joined(d.missing) << "\n"
                    << "  extra (ours only):       " << joined(d.extra);
    }
  }

  // A truncated or emptied fixture must not pass as agreement.
  EXPECT_GE(positions, 10000) << "the fixture holds too few positions";
  EXPECT_GT(moves, positions) << "the fixture lists too few moves";
  EXPECT_GE(enPassantPositions, 1000) << "the fixture holds too few positions with an en-passant square";
  EXPECT_GE(enPassantCaptures, 500) << "too few en-passant captures were compared";
  std::printf("%d positions, %d with an en-passant square; %d moves, %d of them en-passant captures\n", positions,
              enPassantPositions, moves, enPassantCaptures);
  EXPECT_EQ(mismatches, 0) << mismatches << " of " << positions << " positions disagree";
}

}  // namespace
}  // namespace twomover
