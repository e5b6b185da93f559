#include "rules/piece_lists.h"

namespace twomover {

void Forces::collect(const Board& board) {
  white.count = black.count = 0;
  occupied = whiteOccupied = 0;
  for (Bitboard& set : byType) set = 0;
  // The occupied squares first, a file at a time without a branch per square; then
  // the pieces in the order of their squares, file by file, the order of each list.
  for (int f = 1; f <= 8; ++f) {
    unsigned any = 0, whites = 0;
    for (int r = 1; r <= 8; ++r) {
      any |= static_cast<unsigned>(board[f][r] != kEmpty) << (r - 1);
      whites |= static_cast<unsigned>(board[f][r] > 0) << (r - 1);
    }
    occupied |= static_cast<Bitboard>(any) << squareOf(f, 1);
    whiteOccupied |= static_cast<Bitboard>(whites) << squareOf(f, 1);
  }
  for (Bitboard rest = occupied; rest != 0; rest &= rest - 1) {
    const int square = std::countr_zero(rest);
    const int f = fileOf(square), r = rowOf(square);
    const PieceCode code = board[f][r];
    PieceList& list = code > 0 ? white : black;
    toggle(code, Bitboard{1} << square);
    slot[square] = static_cast<std::int8_t>(list.count);
    list.piece[list.count++] = PieceList::Entry{f, r, code, attackKinds(code)};
  }
}

Bitboard Forces::attackedOf(Bitboard squares, Bitboard occupied, int by, Bitboard own, const Bitboard* sets) {
  const Bitboard all = squares;
  // The cheap steppers first; each slider is asked only while squares are left.
  squares &= ~pawnAttackSet(by, sets[kPawnSet] & own);
  for (Bitboard k = sets[kKingSet] & own; k != 0 && squares != 0; k &= k - 1)
    squares &= ~kStepMasks.king[std::countr_zero(k)];
  for (Bitboard n = sets[kKnightSet] & own; n != 0 && squares != 0; n &= n - 1)
    squares &= ~kStepMasks.knight[std::countr_zero(n)];
  for (Bitboard d = (sets[kBishopSet] | sets[kQueenSet]) & own; d != 0 && squares != 0; d &= d - 1)
    squares &= ~bishopAttacks(std::countr_zero(d), occupied);
  for (Bitboard l = (sets[kRookSet] | sets[kQueenSet]) & own; l != 0 && squares != 0; l &= l - 1)
    squares &= ~rookAttacks(std::countr_zero(l), occupied);
  return all & ~squares;
}

Bitboard Forces::attackedAmong(Bitboard squares, Bitboard occupied, int by) const {
  return attackedOf(squares, occupied, by, occupiedBy(by), byType);
}

Bitboard Forces::attackedAmongAfter(Bitboard squares, Bitboard occupied, const Move& m) const {
  const int by = colourOf(m.mover);
  const Bitboard from = bitOf(m.fromFile, m.fromRow), to = bitOf(m.toFile, m.toRow);
  const PieceCode lands = typeOf(m.placed) == kEnPassant ? m.mover : m.placed;
  Bitboard sets[6];
  for (int i = 0; i < 6; ++i) sets[i] = byType[i];
  sets[kSetOf.of[typeOf(m.mover)]] &= ~from;
  sets[kSetOf.of[typeOf(lands)]] |= to;
  return attackedOf(squares, occupied, by, (occupiedBy(by) & ~from) | to, sets);
}

Forces::Undo Forces::make(const Move& m, PieceCode captured) {
  Undo undo;
  undo.occupied = occupied;
  undo.whiteOccupied = whiteOccupied;
  const Bitboard from = bitOf(m.fromFile, m.fromRow), to = bitOf(m.toFile, m.toRow);
  const int side = colourOf(m.mover);
  const PieceCode lands = typeOf(m.placed) == kEnPassant ? m.mover : m.placed;
  int takenRow = m.toRow;
  if (typeOf(m.placed) == kEnPassant) {
    takenRow = m.toRow + side;  // the pawn passed beside the mover's source square
    captured = -m.mover;
  }
  if (captured != kEmpty) {
    // The last entry fills the gap; unmake swaps it back.
    PieceList& other = of(-side);
    const int square = squareOf(m.toFile, takenRow);
    const Bitboard bit = Bitboard{1} << square;
    undo.takenSquare = square;
    undo.taken = slot[square];
    undo.takenEntry = other.piece[undo.taken];
    const PieceList::Entry& last = other.piece[--other.count];
    other.piece[undo.taken] = last;
    slot[squareOf(last.file, last.row)] = static_cast<std::int8_t>(undo.taken);
    occupied &= ~bit;
    whiteOccupied &= ~bit;
    toggle(captured, bit);
  }
  occupied = (occupied & ~from) | to;
  if (side == kWhite) whiteOccupied = (whiteOccupied & ~from) | to;
  toggle(m.mover, from);
  toggle(lands, to);
  const int fromSquare = squareOf(m.fromFile, m.fromRow), toSquare = squareOf(m.toFile, m.toRow);
  undo.moved = slot[fromSquare];
  slot[toSquare] = slot[fromSquare];
  of(side).piece[undo.moved] = PieceList::Entry{m.toFile, m.toRow, lands, attackKinds(lands)};
  return undo;
}

void Forces::unmake(const Move& m, const Undo& undo) {
  occupied = undo.occupied;
  whiteOccupied = undo.whiteOccupied;
  const int side = colourOf(m.mover);
  const PieceCode lands = typeOf(m.placed) == kEnPassant ? m.mover : m.placed;
  toggle(lands, bitOf(m.toFile, m.toRow));
  toggle(m.mover, bitOf(m.fromFile, m.fromRow));
  slot[squareOf(m.fromFile, m.fromRow)] = static_cast<std::int8_t>(undo.moved);
  of(side).piece[undo.moved] = PieceList::Entry{m.fromFile, m.fromRow, m.mover, attackKinds(m.mover)};
  if (undo.taken >= 0) {
    PieceList& other = of(-side);
    const PieceList::Entry& moved = other.piece[undo.taken];
    slot[squareOf(moved.file, moved.row)] = static_cast<std::int8_t>(other.count);
    other.piece[other.count++] = moved;
    other.piece[undo.taken] = undo.takenEntry;
    slot[undo.takenSquare] = static_cast<std::int8_t>(undo.taken);
    toggle(undo.takenEntry.code, Bitboard{1} << undo.takenSquare);
  }
}

}  // namespace twomover
