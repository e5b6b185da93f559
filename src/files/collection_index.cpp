#include "files/collection_index.h"

#include <algorithm>

#include "files/problem_record.h"

namespace twomover {
namespace {

// 0 empty, 1-6 White pawn to king, 7-12 Black; 15 for a code no square holds.
std::uint64_t nibbleOf(PieceCode code) {
  std::uint64_t kind = 15;
  switch (typeOf(code)) {
    case kEmpty: return 0;
    case kPawn: kind = 1; break;
    case kKnight: kind = 2; break;
    case kBishop: kind = 3; break;
    case kRook: kind = 4; break;
    case kQueen: kind = 5; break;
    case kKing: kind = 6; break;
    default: return 15;
  }
  return code < 0 ? kind + 6 : kind;
}

// Where square (f, r), counted 0 to 7, goes under symmetry `s`: bit 0 mirrors the
// files, bit 1 mirrors the rows, bit 2 swaps files and rows. 0 and 1 keep the
// pawns' direction.
int imageSquare(int s, int f, int r) {
  if (s & 1) f = 7 - f;
  if (s & 2) r = 7 - r;
  if (s & 4) std::swap(f, r);
  return f * 8 + r;
}

bool hasPawns(const Board& board) {
  for (int file = 1; file <= 8; ++file)
    for (int row = 1; row <= 8; ++row)
      if (typeOf(board[file][row]) == kPawn) return true;
  return false;
}

}  // namespace

PositionKey canonicalPositionKey(const Board& board) {
  const int symmetries = hasPawns(board) ? 2 : 8;
  PositionKey best{};
  for (int s = 0; s < symmetries; ++s) {
    PositionKey key{};
    for (int f = 0; f < 8; ++f) {
      for (int r = 0; r < 8; ++r) {
        const int square = imageSquare(s, f, r);
        key[static_cast<std::size_t>(square / 16)] |= nibbleOf(board[f + 1][r + 1]) << (4 * (square % 16));
      }
    }
    if (s == 0 || key < best) best = key;
  }
  return best;
}

std::size_t CollectionIndex::KeyHash::operator()(const PositionKey& key) const {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL;
  for (std::uint64_t word : key) {
    h ^= word + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ULL;
  }
  return static_cast<std::size_t>(h ^ (h >> 29));
}

CollectionIndex::CollectionIndex(const ProblemCollection& collection) {
  const auto count = static_cast<std::size_t>(std::max<std::int32_t>(collection.problemCount, 0));
  keys_.reserve(count);
  for (std::size_t i = 1; i <= count && i < collection.records.size(); ++i) {
    const ParsedRecord parsed = parseProblemRecord(collection.records[i]);
    if (parsed.record) keys_.insert(canonicalPositionKey(parsed.record->board));
  }
}

bool CollectionIndex::contains(const Board& board) const { return keys_.count(canonicalPositionKey(board)) != 0; }

bool CollectionIndex::insert(const Board& board) { return keys_.insert(canonicalPositionKey(board)).second; }

}  // namespace twomover
