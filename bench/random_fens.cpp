// Prints random positions as the composer makes them (neither king in check), one
// FEN a line, for the timed runs of the command line (bench/solve_words.sh).
//   random_fens [positions per material] [seed]
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "rules/fen.h"
#include "solver/random_positions.h"

using namespace twomover;

int main(int argc, char** argv) {
  const int perMaterial = argc > 1 ? std::atoi(argv[1]) : 600;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 7;
  auto state = std::make_unique<EngineState>();
  seedRandom(*state, seed);
  for (const testing::Material& m : testing::kMaterials)
    for (const Board& b : testing::randomPositions(*state, m, perMaterial)) std::printf("%s\n", boardToFen(b).c_str());
  return 0;
}
