/*
 * Measures how a problem is built by setting Black's moves in the diagram against Black's replies
 * to the key, and by grouping the mates by the men whose moves they answer. judgeConstruction
 * gathers the replies once and hands them to the frozen-men scan and the flight comparison. The
 * Judgement is both source and target: its defences, threats and tries are read, and the results
 * are written back into it.
 */
#include "quality/construction.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "quality/phases.h"

namespace twomover::quality {
namespace {

bool movesFrom(const std::vector<Move>& moves, int file, int row) {
  return std::any_of(moves.begin(), moves.end(), [&](const Move& m) { return m.fromFile == file && m.fromRow == row; });
}

// Every Black reply to the key: the defences and, in threat play, the moves the
// threat still mates after.
std::vector<Move> repliesToTheKey(const Judgement& j) {
  std::vector<Move> replies;
  for (const auto* lines : {&j.defences, &j.nonDefences})
    for (const BlackMoveLine& line : *lines) replies.push_back(line.move.move);
  return replies;
}

std::set<std::pair<int, int>> kingSquares(const std::vector<Move>& moves) {
  std::set<std::pair<int, int>> squares;
  for (const Move& m : moves)
    if (m.mover == -kKing) squares.insert({m.toFile, m.toRow});
  return squares;
}

// A man is frozen only if it has no move in either list, so one that the key sets free is left
// out. Matching by square works because the key moves no Black man.
void findFrozenMen(Judgement& j, const std::vector<Move>& diagramBlack, const std::vector<Move>& afterKey,
                   const Board& diagram) {
  j.frozenMen.clear();
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (diagram[f][r] < 0 && diagram[f][r] != -kKing && !movesFrom(diagramBlack, f, r) && !movesFrom(afterKey, f, r))
        j.frozenMen.push_back({f, r});
}

// Black force in mates, and the mates that answer moves of more than one Black man.
void countForceAndRepeats(Judgement& j) {
  const Phase key = phasesOf(j).back();
  std::set<MateId> force, pieceForce;
  std::map<MateId, std::set<std::pair<int, int>>> men;
  j.pieceDefences = 0;
  for (const BlackMoveLine& line : j.defences) {
    const Move& d = line.move.move;
    const PieceCode man = typeOf(d.mover);
    const bool piece = man == kKnight || man == kBishop || man == kRook || man == kQueen;
    j.pieceDefences += piece;
    for (const MateId& mate : mateIds(key, line)) {
      if (man != kKing) force.insert(mate);
      if (piece) pieceForce.insert(mate);
      // Squares, not moves, are collected: one mate after moves from b7 and c7 gives two squares
      // and is repeated, while two moves of one knight give one and are not. King moves count
      // here, though not in the force sets.
      men[mate].insert({d.fromFile, d.fromRow});
    }
  }
  j.blackForceMates = static_cast<std::int32_t>(force.size());
  j.pieceForceMates = static_cast<std::int32_t>(pieceForce.size());
  j.repeatedMates = static_cast<std::int32_t>(
      std::count_if(men.begin(), men.end(), [](const auto& entry) { return entry.second.size() >= 2; }));
}

}  // namespace

void judgeConstruction(Judgement& j, const Board& diagram, const std::vector<Move>& diagramBlack) {
  const std::vector<Move> afterKey = repliesToTheKey(j);
  findFrozenMen(j, diagramBlack, afterKey, diagram);
  for (std::size_t i = 0; i < j.tries.size(); ++i) j.tries[i].counted = countedTry(j, i);
  j.countedTries = countedTryCount(j);
  countForceAndRepeats(j);
  const std::set<std::pair<int, int>> before = kingSquares(diagramBlack), after = kingSquares(afterKey);
  const bool takes = std::any_of(before.begin(), before.end(), [&](const auto& sq) { return !after.contains(sq); });
  const bool gives = std::any_of(after.begin(), after.end(), [&](const auto& sq) { return !before.contains(sq); });
  // With flights d5 and e4 before and only d5 after, the key just takes; with e4 before and f5
  // after it also gives, so the result is false.
  j.keyOnlyTakesFlights = takes && !gives && j.threats.empty() && j.addedMates == 0 && j.changedMates == 0;
}

}  // namespace twomover::quality
