#include "quality/play.h"

#include <bit>

#include "rules/check.h"
#include "rules/piece_lists.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/position.h"
#include "solver/check_info.h"
#include "solver/mate_search.h"

namespace twomover::quality {

int countFlights(const MoveList& legalBlack) {
  int flights = 0;
  for (int i = 1; i <= legalBlack.count; ++i) flights += legalBlack[i].mover == -kKing;
  return flights;
}

namespace {

// How many of `attackers` attack (file, row), with `occupied` the occupied squares.
int attackerCount(Bitboard occupied, const PieceList& attackers, int file, int row) {
  int count = 0;
  for (int i = 0; i < attackers.count; ++i) count += attacks(occupied, attackers.piece[i], file, row);
  return count;
}

}  // namespace

void findMates(SearchState& s, PlyLists& lists, std::vector<Move>& mates) {
  // Only a move that gives check can mate: the search's check table tells which do
  // without making them, and its king safety which are legal.
  Forces forces;
  forces.collect(s.board);
  generateMovesInto(s, kWhite, forces, lists.white);
  matesAmong(s, forces, lists.white, mates);
}

void matesAfterBlackMove(SearchState& s, PlyLists& lists, const Move& d, std::vector<Move>& mates) {
  const MoveScope made(s, kDefenceLevel, d);
  findMates(s, lists, mates);
}

bool isPureMate(const Board& mated) {
  int kf = 0, kr = 0;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (mated[f][r] == -kKing) kf = f, kr = r;
  if (kf == 0) return false;
  Forces forces;
  forces.collect(mated);
  if (attackerCount(forces.occupied, forces.white, kf, kr) != 1) return false;
  // The squares around the king are looked at as if the king were not there.
  const Bitboard withoutKing = forces.occupied & ~bitOf(kf, kr);
  for (Bitboard around = kStepMasks.king[squareOf(kf, kr)]; around != 0; around &= around - 1) {
    const int f = fileOf(std::countr_zero(around)), r = rowOf(std::countr_zero(around));
    const int attackers = attackerCount(withoutKing, forces.white, f, r);
    if (mated[f][r] < 0 ? attackers != 0 : attackers != 1) return false;
  }
  return true;
}

bool isEconomicalMate(SearchState& s) {
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const PieceCode code = s.board[f][r];
      if (code <= 0 || code == kPawn || code == kKing) continue;
      s.board[f][r] = kEmpty;
      const bool stillMate = isCheckmated(s, kBlack);
      s.board[f][r] = code;
      if (stillMate) return false;
    }
  return true;
}

}  // namespace twomover::quality
