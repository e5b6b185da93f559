#include "rules/attacks.h"

#include <bit>
#include <cassert>
#include <iterator>
#include <vector>

namespace twomover::attack_detail {
namespace {

// The squares a slider on `square` attacks along directions first..last.
Bitboard slidingAttacks(int square, Bitboard occupied, int first, int last) {
  Bitboard set = 0;
  for (int d = first; d <= last; ++d) {
    const int stop = nearestOn(square, d, occupied);
    set |= kRayMasks.ray[square][d] & ~(stop >= 0 ? kRayMasks.ray[stop][d] : 0);
  }
  return set;
}

// The squares whose occupancy matters: each ray without its last square, which
// is attacked whether occupied or not.
Bitboard relevantMask(int square, int first, int last) {
  Bitboard mask = 0;
  const int f = fileOf(square), r = rowOf(square);
  for (int d = first; d <= last; ++d) {
    const int k = kRayLengths.steps[f][r][d];
    if (k > 0) mask |= kRayMasks.ray[square][d] & ~bitOf(f + kDirections[d].file * k, r + kDirections[d].row * k);
  }
  return mask;
}

// A fixed pseudo-random sequence (xorshift64*), so the tables are the same on every run.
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

// Finds a factor for every square that maps each relevant occupancy to a table
// entry holding its attack set, with no two different sets on one entry.
void fill(Magic* magics, Bitboard* table, [[maybe_unused]] std::size_t capacity, int first, int last, Random& random) {
  std::vector<Bitboard> occupancies, attacks, seen;
  std::vector<unsigned> epoch;
  unsigned attempt = 0;
  Bitboard* next = table;
  for (int square = 0; square < 64; ++square) {
    Magic& m = magics[square];
    m.mask = relevantMask(square, first, last);
    const int bits = std::popcount(m.mask);
    m.shift = static_cast<unsigned>(64 - bits);
    m.table = next;
    occupancies.clear();
    attacks.clear();
    // Every subset of the mask, by the carry-rippler walk.
    Bitboard subset = 0;
    do {
      occupancies.push_back(subset);
      attacks.push_back(slidingAttacks(square, subset, first, last));
      subset = (subset - m.mask) & m.mask;
    } while (subset != 0);
    const std::size_t size = std::size_t{1} << bits;
    seen.assign(size, 0);
    epoch.assign(size, 0);
    for (bool found = false; !found;) {
      do m.factor = random.sparse();
      while (std::popcount((m.mask * m.factor) >> 56) < 6);
      ++attempt;
      found = true;
      for (std::size_t i = 0; i < occupancies.size() && found; ++i) {
        const unsigned index = m.index(occupancies[i]);
        if (epoch[index] != attempt) {
          epoch[index] = attempt;
          seen[index] = attacks[i];
        } else if (seen[index] != attacks[i]) {
          found = false;
        }
      }
    }
    assert(next + size <= table + capacity);
    for (std::size_t i = 0; i < size; ++i) next[i] = seen[i];
    next += size;
  }
}

}  // namespace

SliderTables::SliderTables() {
  Random random;
  fill(bishop, bishopTable, std::size(bishopTable), 0, 3, random);
  fill(rook, rookTable, std::size(rookTable), 4, 7, random);
}

}  // namespace twomover::attack_detail
