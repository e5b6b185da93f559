// Differential test of the legal move lists against chess.js. The fixture is
// written by tools/oracle/generate-legal-moves.mjs: random positions of every
// density, a large share with the side to move in check, each with the legal
// moves chess.js finds there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "rules/legal.h"
#include "rules/movegen.h"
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
  int positions = 0, mismatches = 0, moves = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string placement, side;
    ASSERT_TRUE(fields >> placement >> side) << "malformed fixture line: " << line;
    ASSERT_TRUE(side == "w" || side == "b") << "malformed fixture line: " << line;
    std::vector<std::string> expected{std::istream_iterator<std::string>(fields), {}};
    std::sort(expected.begin(), expected.end());
    ++positions;
    moves += static_cast<int>(expected.size());

    state->board = parsePlacement(placement);
    state->SideToMove = side == "w" ? kWhite : kBlack;
    state->searchLevel = 0;  // no en passant: the fixture has no en-passant square
    const Board before = state->board;
    if (state->SideToMove == kWhite)
      generateWhiteMoves(*state);
    else
      generateBlackMoves(*state);
    keepLegalMoves(*state);
    ASSERT_EQ(state->board, before) << placement << " " << side << ": the board was changed";

    std::vector<std::string> ours;
    for (int i = 1; i <= state->currentList.count; ++i)
      ours.push_back(testing::uciName(state->currentList[i]));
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
  EXPECT_EQ(mismatches, 0) << mismatches << " of " << positions << " positions disagree";
}

}  // namespace
}  // namespace twomover
