// Searches, with a fixed pseudo-random sequence, for factors that map every
// relevant occupancy of a slider's square to a table entry with no two different
// attack sets on one entry; prints the bishop's and the rook's as C++ tables.
#include <bit>
#include <cstdio>
#include <vector>

#include "rules/attacks.h"

using namespace twomover;
using attack_detail::relevantMask;
using attack_detail::slidingAttacks;

namespace {

// xorshift64*: the same factors on every run.
struct Random {
  Bitboard state = 0x9E3779B97F4A7C15ULL;
  Bitboard next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ULL;
  }
  // Factors with few bits set find a collision-free index sooner.
  Bitboard sparse() { return next() & next() & next(); }
};

void printFactors(const char* name, int first, int last, Random& random) {
  std::printf("constexpr Bitboard %s[64] = {\n", name);
  std::vector<Bitboard> occupancies, attacks, seen;
  std::vector<unsigned> epoch;
  unsigned attempt = 0;
  for (int square = 0; square < 64; ++square) {
    const Bitboard mask = relevantMask(square, first, last);
    const int bits = std::popcount(mask);
    occupancies.clear();
    attacks.clear();
    Bitboard subset = 0;
    do {
      occupancies.push_back(subset);
      attacks.push_back(slidingAttacks(square, subset, first, last));
      subset = (subset - mask) & mask;
    } while (subset != 0);
    seen.assign(std::size_t{1} << bits, 0);
    epoch.assign(std::size_t{1} << bits, 0);
    Bitboard factor = 0;
    for (bool found = false; !found;) {
      do factor = random.sparse();
      while (std::popcount((mask * factor) >> 56) < 6);
      ++attempt;
      found = true;
      for (std::size_t i = 0; i < occupancies.size() && found; ++i) {
        const auto index = static_cast<std::size_t>(((occupancies[i] & mask) * factor) >> (64 - bits));
        if (epoch[index] != attempt) {
          epoch[index] = attempt;
          seen[index] = attacks[i];
        } else if (seen[index] != attacks[i]) {
          found = false;
        }
      }
    }
    std::printf("%s0x%016llxULL%s", square % 3 == 0 ? "    " : " ", static_cast<unsigned long long>(factor),
                square == 63 ? "\n" : square % 3 == 2 ? ",\n" : ",");
  }
  std::printf("};\n");
}

}  // namespace

int main() {
  Random random;
  printFactors("kBishopFactors", 0, 3, random);
  printFactors("kRookFactors", 4, 7, random);
}
