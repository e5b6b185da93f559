#pragma once
// The attack test, and the pieces of each side as lists, kept in step with the
// board by the search, so that it looks at a handful of pieces instead of 64 squares.
#include <cstdint>

#include "rules/attacks.h"
#include "rules/board_lines.h"
#include "rules/search_state.h"

namespace twomover {

// Kinds of attack a piece makes, by the offset from it to the attacked square.
enum : unsigned {
  kKnightAttack = 1,
  kKingAttack = 2,
  kWhitePawnAttack = 4,
  kBlackPawnAttack = 8,
  kDiagonalAttack = 16,  // along a diagonal, when the squares between are empty
  kLineAttack = 32,      // along a file or a row, the same
  kSlidingAttack = kDiagonalAttack | kLineAttack,
};

// The kinds of attack of each piece, indexed by piece code + 100.
struct KindsByCode {
  std::uint8_t kinds[201];
};
inline constexpr KindsByCode kKindsByCode = [] {
  KindsByCode t{};
  for (int side : {kWhite, kBlack}) {
    t.kinds[100 + side * kPawn] = side == kWhite ? kWhitePawnAttack : kBlackPawnAttack;
    t.kinds[100 + side * kKnight] = kKnightAttack;
    t.kinds[100 + side * kBishop] = kDiagonalAttack;
    t.kinds[100 + side * kRook] = kLineAttack;
    t.kinds[100 + side * kQueen] = kSlidingAttack;
    t.kinds[100 + side * kKing] = kKingAttack;
  }
  return t;
}();
inline unsigned attackKinds(PieceCode code) { return kKindsByCode.kinds[code + 100]; }

// Indexed by (file difference + 7, row difference + 7) from attacker to target.
struct AttackTable {
  std::uint8_t kinds[15][15];
};
inline constexpr AttackTable kAttackTable = [] {
  AttackTable t{};
  for (int df = -7; df <= 7; ++df)
    for (int dr = -7; dr <= 7; ++dr) {
      const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
      unsigned k = 0;
      if ((adf == 1 && adr == 2) || (adf == 2 && adr == 1)) k |= kKnightAttack;
      if (adf <= 1 && adr <= 1 && (adf | adr) != 0) k |= kKingAttack;
      // A White pawn takes towards row 1, a Black one towards row 8.
      if (adf == 1 && dr == -1) k |= kWhitePawnAttack;
      if (adf == 1 && dr == +1) k |= kBlackPawnAttack;
      if (adf == adr && adf != 0) k |= kDiagonalAttack;
      if ((adf == 0) != (adr == 0)) k |= kLineAttack;
      t.kinds[df + 7][dr + 7] = static_cast<std::uint8_t>(k);
    }
  return t;
}();

// The pieces of one colour. Bound: a side never has more pieces than the board
// has squares.
struct PieceList {
  struct Entry {
    int file, row;
    PieceCode code;
    unsigned kinds;
  };
  int count = 0;
  Entry piece[64];
};

// The attack test: whether piece p attacks (file, row), with `occupied` the occupied
// squares. A piece does not attack the square it stands on.
inline bool attacks(Bitboard occupied, const PieceList::Entry& p, int file, int row) {
  const int df = file - p.file + 7, dr = row - p.row + 7;
  const unsigned kinds = p.kinds & kAttackTable.kinds[df][dr];
  if (kinds == 0) return false;
  if ((kinds & kSlidingAttack) == 0) return true;
  const int d = directionBetween(p.file, p.row, file, row);
  return (squaresBetween(squareOf(p.file, p.row), squareOf(file, row), d) & occupied) == 0;
}

// The squares of `zone` that piece p attacks, with `occupied` the occupied squares.
// Except for a pawn these are also the squares it can move to, when not its own.
inline Bitboard attacksFrom(const PieceList::Entry& p, Bitboard occupied, Bitboard zone) {
  const int from = squareOf(p.file, p.row);
  Bitboard set = 0;
  if (p.kinds & kKnightAttack) set |= kStepMasks.knight[from];
  if (p.kinds & kKingAttack) set |= kStepMasks.king[from];
  if (p.kinds & kWhitePawnAttack) set |= pawnAttacks(kWhite, from);
  if (p.kinds & kBlackPawnAttack) set |= pawnAttacks(kBlack, from);
  if (p.kinds & kDiagonalAttack) set |= bishopAttacks(from, occupied);
  if (p.kinds & kLineAttack) set |= rookAttacks(from, occupied);
  return set & zone;
}

// Both sides' pieces and the occupied squares. make() follows a move just applied
// to the board (the mover's entry moves, a captured piece leaves its list);
// unmake() puts everything back exactly, the order of the lists included.
struct Forces {
  PieceList white, black;
  Bitboard occupied = 0;
  Bitboard whiteOccupied = 0;
  // The pieces of both colours by type (kPawnSet ... kKingSet).
  Bitboard byType[6] = {};
  // Per occupied square, the index of its piece in its colour's list.
  std::int8_t slot[64] = {};

  struct [[nodiscard]] Undo {
    Bitboard occupied = 0;
    Bitboard whiteOccupied = 0;
    int moved = -1;
    int taken = -1;
    int takenSquare = -1;
    PieceList::Entry takenEntry{};
  };

  // Every piece on the board, each colour's list file by file.
  void collect(const Board& board);
  PieceList& of(int side) { return side == kWhite ? white : black; }
  const PieceList& of(int side) const { return side == kWhite ? white : black; }
  Bitboard occupiedBy(int side) const { return side == kWhite ? whiteOccupied : occupied & ~whiteOccupied; }

  // The pieces of colour `by` that attack `square`, with `occupied` the occupied
  // squares; a piece on `square` itself is not among them.
  Bitboard attackersOf(int square, Bitboard occupied, int by) const {
    const Bitboard sliders =
        (bishopAttacks(square, occupied) & diagonals()) | (rookAttacks(square, occupied) & lines());
    const Bitboard steppers = (kStepMasks.knight[square] & byType[kKnightSet]) |
                              (kStepMasks.king[square] & byType[kKingSet]) |
                              (pawnAttacks(-by, square) & byType[kPawnSet]);
    return (sliders | steppers) & occupiedBy(by);
  }

  Bitboard pawns() const { return byType[kPawnSet]; }
  Bitboard knights() const { return byType[kKnightSet]; }
  Bitboard kings() const { return byType[kKingSet]; }
  // The pieces that attack along diagonals (bishops, queens) and along lines (rooks, queens).
  Bitboard diagonals() const { return byType[kBishopSet] | byType[kQueenSet]; }
  Bitboard lines() const { return byType[kRookSet] | byType[kQueenSet]; }

  // The squares of `squares` attacked by a piece of colour `by`, with `occupied`
  // the occupied squares. Stops as soon as all are covered.
  Bitboard attackedAmong(Bitboard squares, Bitboard occupied, int by) const;
  bool attacksAll(Bitboard squares, Bitboard occupied, int by) const {
    return attackedAmong(squares, occupied, by) == squares;
  }
  // The same as if `m`, a move of colour `by`, were made: its mover attacks from its
  // destination as what lands there. `occupied` is the occupancy to look through.
  Bitboard attackedAmongAfter(Bitboard squares, Bitboard occupied, const Move& m) const;

  // `captured` is what makeMove found on the destination.
  Undo make(const Move& m, PieceCode captured);
  void unmake(const Move& m, const Undo& undo);

 private:
  enum : int { kPawnSet, kKnightSet, kBishopSet, kRookSet, kQueenSet, kKingSet };
  // attackedAmong for the pieces `own` of colour `by`, with `sets` the pieces by type.
  static Bitboard attackedOf(Bitboard squares, Bitboard occupied, int by, Bitboard own, const Bitboard* sets);
  // Adds or removes a piece of `code` on the squares of `bit` in its type's set.
  void toggle(PieceCode code, Bitboard bit) { byType[kSetOf.of[typeOf(code)]] ^= bit; }

  // The set of each piece type, indexed by type code.
  struct SetTable {
    std::uint8_t of[kKing + 1];
  };
  static constexpr SetTable kSetOf = [] {
    SetTable t{};
    t.of[kPawn] = kPawnSet;
    t.of[kKnight] = kKnightSet;
    t.of[kBishop] = kBishopSet;
    t.of[kRook] = kRookSet;
    t.of[kQueen] = kQueenSet;
    t.of[kKing] = kKingSet;
    return t;
  }();
};

}  // namespace twomover
