// Counts the legal move tree (perft) of fixed positions and prints, per position,
// its FEN, the depth, the count and the time taken, then the total rate.
// bench/perft_vs_stockfish.py runs Stockfish's `go perft` on the same lines.
//   perft_bench [repeats]
// Each count is checked against Stockfish's; a wrong count ends the run with exit 1.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "rules/fen.h"
#include "rules/perft.h"

using namespace twomover;

namespace {

struct Case {
  const char* fen;  // no castling rights: the rules know no castling
  int depth;
  std::uint64_t nodes;  // as Stockfish counts them
};

// The usual perft positions without castling rights, a promotion race, and
// two-mover diagrams of light and heavy material.
constexpr Case kCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 6, 119060324},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 0 1", 5, 161724713},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7, 178633661},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w - - 0 1", 5, 15101375},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 6, 71179139},
    {"2R5/3k2P1/6N1/8/8/4K3/7p/7B w - - 0 1", 7, 289153405},
    {"3R4/3p1p2/2pk1N2/1rN1p3/2P1Q3/3b4/7B/K7 w - - 0 1", 5, 17255372},
};

// "placement side castling en-passant ..." with castling "-".
void setUp(SearchState& s, const std::string& fen, int& side) {
  std::istringstream fields(fen);
  std::string placement, turn, castling, enPassant;
  fields >> placement >> turn >> castling >> enPassant;
  s.board = parsePlacement(placement);
  side = turn == "b" ? kBlack : kWhite;
  const int epFile = enPassant.size() == 2 ? enPassant[0] - 'a' + 1 : 0;
  startCounting(s, side, epFile);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  auto state = std::make_unique<SearchState>();
  std::uint64_t allNodes = 0;
  double allSeconds = 0;
  bool wrong = false;
  std::printf("%-72s %5s %12s %9s %8s\n", "fen", "depth", "nodes", "seconds", "Mnodes/s");
  for (const Case& c : kCases) {
    // The best of the repeats: other work on the machine only ever slows a run.
    double best = 1e9;
    std::uint64_t nodes = 0;
    for (int r = 0; r < repeats; ++r) {
      int side = kWhite;
      setUp(*state, c.fen, side);
      const auto start = std::chrono::steady_clock::now();
      nodes = perft(*state, side, c.depth);
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (c.nodes != 0 && nodes != c.nodes) wrong = true;
    allNodes += nodes;
    allSeconds += best;
    std::printf("%-72s %5d %12llu %9.4f %8.1f%s\n", c.fen, c.depth, static_cast<unsigned long long>(nodes), best,
                static_cast<double>(nodes) / best / 1e6, c.nodes != 0 && nodes != c.nodes ? "  WRONG" : "");
  }
  std::printf("%-72s %5s %12llu %9.4f %8.1f\n", "all", "", static_cast<unsigned long long>(allNodes), allSeconds,
              static_cast<double>(allNodes) / allSeconds / 1e6);
  return wrong ? 1 : 0;
}
