#include "quality/motifs.h"

#include <algorithm>

#include "rules/board_lines.h"
#include "rules/check.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/piece_lists.h"
#include "rules/position.h"

namespace twomover {
namespace {

inline PieceCode at(const Board& b, Square q) { return b[q.file][q.row]; }

// Whether the piece `code` (either colour) moves any distance along direction d of
// the board's directions.
bool linePieceAlong(PieceCode code, int d) {
  return (attackKinds(code) & (isDiagonalDirection(d) ? kDiagonalAttack : kLineAttack)) != 0;
}

Square kingSquare(const Board& b, PieceCode king) {
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (b[f][r] == king) return {f, r};
  return {};
}

struct Pin {
  Square pinned;
  Square pinner;
};

// The men of colour `side` pinned to their own king on `b`, each with its pinner.
int pinsOf(const Board& b, int side, Pin pins[8]) {
  const Square king = kingSquare(b, side * kKing);
  if (king.file == 0) return 0;
  int count = 0;
  for (int line = 0; line < 8; ++line) {
    const Step d = kDirections[line];
    Square own{};
    for (int f = king.file + d.file, r = king.row + d.row; onBoard(f, r); f += d.file, r += d.row) {
      const PieceCode p = b[f][r];
      if (p == kEmpty) continue;
      if (own.file == 0) {
        if (colourOf(p) != side) break;
        own = {f, r};
        continue;
      }
      if (colourOf(p) == -side && linePieceAlong(p, line)) pins[count++] = {own, {f, r}};
      break;
    }
  }
  return count;
}

bool pinned(const Pin pins[8], int count, Square man) {
  for (int i = 0; i < count; ++i)
    if (pins[i].pinned == man) return true;
  return false;
}

// Whether the Black king on `king` stands safe on board `b`.
inline bool blackKingSafe(const Board& b, Square king) { return !squareAttacked(b, king.file, king.row, kWhite); }

// In the mate `mated` with the Black man on `s` taken off: whether the Black king on
// `king`, next to `s`, could step there.
bool kingCouldStep(Board mated, Square king, Square s) {
  mated[king.file][king.row] = kEmpty;
  mated[s.file][s.row] = -kKing;
  return blackKingSafe(mated, s);
}

// In `open` (the mate with the Black man on `s` taken off): the Black queens, rooks and
// bishops with a legal move whose path passes through or ends on `s`.
std::vector<Square> linePiecesThrough(const Board& open, Square king, Square s) {
  std::vector<Square> pieces;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const PieceCode p = open[f][r];
      if (p != -kQueen && p != -kRook && p != -kBishop) continue;
      const int line = directionBetween(f, r, s.file, s.row);
      if (line < 0 || !linePieceAlong(p, line)) continue;
      const Step d = kDirections[line];
      int x = f + d.file, y = r + d.row;
      while ((x != s.file || y != s.row) && open[x][y] == kEmpty) x += d.file, y += d.row;
      if (x != s.file || y != s.row) continue;  // blocked before s
      // Every stop from s on, up to the first man (taken if White).
      for (; onBoard(x, y) && colourOf(open[x][y]) != kBlack; x += d.file, y += d.row) {
        Board after = open;
        after[f][r] = kEmpty;
        after[x][y] = p;
        const bool legal = blackKingSafe(after, king);
        if (legal) {
          pieces.push_back({f, r});
          break;
        }
        if (open[x][y] != kEmpty) break;
      }
    }
  return pieces;
}

// Whether the Black man on `man` has a legal move on the state's board, Black to move
// at the state's level.
bool manHasLegalMove(SearchState& s, MoveList& scratch, Square man) {
  scratch.count = 0;
  appendPieceMoves(s, man.file, man.row, scratch);
  for (int i = 1; i <= scratch.count; ++i)
    if (isLegalMove(s, scratch[i], kBlack)) return true;
  return false;
}

// Whether `m` moved a White man off a line between a White line piece and the Black
// king on `king`, and that piece gives check in the mate.
bool batteryMate(const Board& mated, Square king, const Move& m) {
  const int line = directionBetween(king.file, king.row, m.fromFile, m.fromRow);
  if (line < 0) return false;
  const Step d = kDirections[line];
  const int df = m.fromFile - king.file, dr = m.fromRow - king.row;
  const int frontDistance = std::max(df < 0 ? -df : df, dr < 0 ? -dr : dr);
  int distance = 1;
  for (int f = king.file + d.file, r = king.row + d.row; onBoard(f, r); f += d.file, r += d.row, ++distance) {
    const PieceCode p = mated[f][r];
    if (p == kEmpty) continue;
    // The mating man itself, gone farther along the line, is no battery.
    return distance > frontDistance && (f != m.toFile || r != m.toRow) && p > 0 && linePieceAlong(p, line);
  }
  return false;
}

}  // namespace

namespace {

constexpr MenNeeds kBlackMan{1, 0, false, "a Black man besides the king", {}};

constexpr MotifRow kMotifTable[] = {
    // A start toward it places two Black pieces: one to block, one to have moved.
    {Motif::kSelfBlock, "self-block", "Selfblock", {1, 0, false, "a Black man besides the king", {0, 0, 2, 0, false, false}}},
    {Motif::kInterference, "interference", nullptr,
     {2, 1, false, "a Black queen, rook or bishop and another Black man", {}}},
    {Motif::kSelfPin, "self-pin", nullptr, kBlackMan},
    {Motif::kUnpin, "unpin", nullptr, {}},
    {Motif::kBatteryMate, "battery mate", nullptr, {}},
    {Motif::kCrossCheck, "cross-check", "Cross-checks", kBlackMan},
    {Motif::kFlightMove, "flight move", nullptr, {}},
};

static_assert(std::size(kMotifTable) == kMotifCount, "kMotifCount counts the rows of the table of motifs");
static_assert(inEnumOrder(kMotifTable, &MotifRow::motif),
              "the table of motifs holds one row per motif, in the order of Motif");

}  // namespace

std::span<const MotifRow> motifTable() { return kMotifTable; }

const char* motifName(Motif motif) { return kMotifTable[static_cast<int>(motif)].name; }

bool Motifs::interferesWith(Square piece) const {
  return std::find(interfered.begin(), interfered.end(), piece) != interfered.end();
}

bool Motifs::hasSelfPin(Square pinned, Square pinner) const {
  return std::find(selfPins.begin(), selfPins.end(), SelfPin{pinned, pinner}) != selfPins.end();
}

std::vector<std::string> Motifs::names() const {
  std::vector<std::string> out;
  for (int i = 0; i < kMotifCount; ++i)
    if (has(static_cast<Motif>(i))) out.emplace_back(motifName(static_cast<Motif>(i)));
  return out;
}

namespace {

// motifsOf with `before` on the state's board.
Motifs motifsFrom(SearchState& s, MoveList& scratch, const Board& before, const Move& d, const Move& m) {
  Motifs motifs;
  const MoveScope blackMove(s, kDefenceLevel, d);
  const Board afterBlack = s.board;
  // Black to move in the mate from here on (en passant after a double step of m).
  const MoveScope mate(s, kSecondMoveLevel, m);
  const Board mated = s.board;
  const Square king = kingSquare(mated, -kKing);

  if (d.mover == -kKing) motifs.add(Motif::kFlightMove);
  const Square whiteKing = kingSquare(afterBlack, kKing);
  if (whiteKing.file != 0 && squareAttacked(afterBlack, whiteKing.file, whiteKing.row, kBlack))
    motifs.add(Motif::kCrossCheck);
  if (king.file != 0 && batteryMate(mated, king, m)) motifs.add(Motif::kBatteryMate);

  // Self-block and interference: the man that moved stands on its square in the mate
  // (the mate did not take it), and taking it off would let Black out.
  const Square to{d.toFile, d.toRow};
  if (d.mover != -kKing && king.file != 0 && at(mated, to) < 0) {
    const int df = to.file - king.file, dr = to.row - king.row;
    if (df >= -1 && df <= 1 && dr >= -1 && dr <= 1 && kingCouldStep(mated, king, to)) motifs.add(Motif::kSelfBlock);
    Board open = mated;
    open[to.file][to.row] = kEmpty;
    motifs.interfered = linePiecesThrough(open, king, to);
    if (!motifs.interfered.empty()) motifs.add(Motif::kInterference);
  }

  // Self-pin: a Black man pinned after the move that was not before, whose pinner
  // (not the mating man) is what keeps it still in the mate.
  Pin pinsBefore[8], pinsAfter[8];
  const int nBefore = pinsOf(before, kBlack, pinsBefore), nAfter = pinsOf(afterBlack, kBlack, pinsAfter);
  for (int i = 0; i < nAfter; ++i) {
    const Pin& pin = pinsAfter[i];
    const bool moved = d.mover != -kKing && pin.pinned == to;
    if (pinned(pinsBefore, nBefore, moved ? Square{d.fromFile, d.fromRow} : pin.pinned)) continue;
    if (pin.pinner == Square{m.fromFile, m.fromRow} || at(mated, pin.pinned) >= 0) continue;
    s.board = mated;
    s.board[pin.pinner.file][pin.pinner.row] = kEmpty;
    if (manHasLegalMove(s, scratch, pin.pinned)) motifs.selfPins.push_back({pin.pinned, pin.pinner});
  }
  if (!motifs.selfPins.empty()) motifs.add(Motif::kSelfPin);

  // Unpin: the mating man was pinned to the White king before the Black move, not after.
  if (m.mover != kKing) {
    Pin whiteBefore[8], whiteAfter[8];
    const Square from{m.fromFile, m.fromRow};
    if (pinned(whiteBefore, pinsOf(before, kWhite, whiteBefore), from) &&
        !pinned(whiteAfter, pinsOf(afterBlack, kWhite, whiteAfter), from))
      motifs.add(Motif::kUnpin);
  }

  // The mate on the board again, for the scopes to take back.
  s.board = mated;
  return motifs;
}

}  // namespace

Motifs motifsOf(SearchState& s, MoveList& scratch, const Board& before, const Move& d, const Move& m) {
  const Board saved = s.board;
  s.board = before;
  const Motifs motifs = motifsFrom(s, scratch, before, d, m);
  s.board = saved;
  return motifs;
}

}  // namespace twomover
