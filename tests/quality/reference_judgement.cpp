#include "quality/reference_judgement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "rules/check.h"
#include "rules/fen.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "solver/reference_solver.h"

namespace twomover::reference {
namespace {

// A position in the search: the board and the en-passant context its moves are
// generated in (the engine's search levels).
struct Context {
  int level;
  int epFile;
};

void enter(SearchState& s, Context c) {
  s.searchLevel = c.level;
  s.epFileAfterKey = c.level == 1 ? c.epFile : 0;
  s.epFileAfterDefence = c.level == 2 ? c.epFile : 0;
  s.epFileAfterSecondMove = c.level == 3 ? c.epFile : 0;
}

// Only the board of makeMove: the reference enters each context itself and puts
// boards back by copying them, so it never takes a move back.
void play(SearchState& s, int level, const Move& m) { static_cast<void>(makeMove(s, level, m)); }

// Two move lists, made once per judgement (a list is large).
struct Lists {
  MoveList generated;
  MoveList named;
};

// Every legal move of `side` on the board, in list order.
std::vector<Move> legalMoves(SearchState& s, Lists& lists, int side, Context c) {
  enter(s, c);
  MoveList& list = lists.generated;
  generateMovesInto(s, side, list);
  std::vector<Move> legal;
  for (int i = 1; i <= list.count; ++i) {
    enter(s, c);
    if (isLegalMove(s, list[i], side)) legal.push_back(list[i]);
  }
  return legal;
}

const MoveList& asList(Lists& lists, const std::vector<Move>& moves) {
  lists.named.count = 0;
  for (const Move& m : moves) lists.named.append(m);
  return lists.named;
}

int doubleStepFile(const Move& m) {
  const bool white = m.placed == kPawn && m.fromRow == 7 && m.toRow == 5;
  const bool black = m.placed == -kPawn && m.fromRow == 2 && m.toRow == 4;
  return white || black ? m.toFile : 0;
}

bool whiteKingAttacked(SearchState& s) {
  whiteKingInCheck(s);
  return s.inCheck == 1;
}
bool blackKingAttacked(SearchState& s) {
  blackKingInCheck(s);
  return s.inCheck == 1;
}

// Black to move in context c: in check and without a legal move.
bool blackMated(SearchState& s, Lists& lists, Context c) {
  return blackKingAttacked(s) && legalMoves(s, lists, kBlack, c).empty();
}

bool same(const Move& a, const Move& b) {
  return a.fromFile == b.fromFile && a.fromRow == b.fromRow && a.toFile == b.toFile && a.toRow == b.toRow &&
         a.placed == b.placed;
}

// How many White pieces attack (f, r): each piece is asked alone, the others turned
// into Black pawns so that they still block lines.
int whiteAttackerCount(const Board& board, int f, int r) {
  int count = 0;
  for (int pf = 1; pf <= 8; ++pf)
    for (int pr = 1; pr <= 8; ++pr) {
      if (board[pf][pr] <= 0) continue;
      Board alone = board;
      for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
          if (alone[x][y] > 0 && (x != pf || y != pr)) alone[x][y] = -kPawn;
      if (squareAttacked(alone, f, r, kWhite)) ++count;
    }
  return count;
}

// Whether the man on (pf, pr) attacks (f, r) by itself: every other man of its colour
// is turned into a pawn of the other colour, which still blocks lines.
bool attacksAlone(const Board& board, int pf, int pr, int f, int r) {
  const int side = colourOf(board[pf][pr]);
  Board alone = board;
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 8; ++y)
      if (colourOf(alone[x][y]) == side && (x != pf || y != pr)) alone[x][y] = -side * kPawn;
  return squareAttacked(alone, f, r, side);
}

Square find(const Board& board, PieceCode code) {
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (board[f][r] == code) return {f, r};
  return {};
}

// Whether the man on `x` is pinned to its king by the enemy man on `p`: p attacks the
// king's square once x is gone, and not while x stands.
bool pinnedBy(const Board& board, Square x, Square p) {
  const PieceCode man = board[x.file][x.row];
  if (man == kEmpty || colourOf(board[p.file][p.row]) != -colourOf(man) || typeOf(man) == kKing) return false;
  const Square king = find(board, colourOf(man) * kKing);
  if (king.file == 0 || attacksAlone(board, p.file, p.row, king.file, king.row)) return false;
  Board without = board;
  without[x.file][x.row] = kEmpty;
  return attacksAlone(without, p.file, p.row, king.file, king.row);
}

bool pinnedByAny(const Board& board, Square x) {
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (pinnedBy(board, x, {f, r})) return true;
  return false;
}

// Whether `q` lies strictly between `a` and `b` on one rank, file or diagonal.
bool strictlyBetween(Square a, Square b, Square q) {
  const int df = b.file - a.file, dr = b.row - a.row;
  const int n = std::max(std::abs(df), std::abs(dr));
  if (n < 2 || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))) return false;
  for (int i = 1; i < n; ++i)
    if (a.file + i * df / n == q.file && a.row + i * dr / n == q.row) return true;
  return false;
}

// The squares a queen, rook or bishop passes through or ends on, from beside its start.
std::vector<Square> path(const Move& m) {
  std::vector<Square> squares;
  const int df = m.toFile - m.fromFile, dr = m.toRow - m.fromRow;
  const int n = std::max(std::abs(df), std::abs(dr));
  for (int i = 1; i <= n; ++i) squares.push_back({m.fromFile + i * df / n, m.fromRow + i * dr / n});
  return squares;
}

// The motifs of Black move d answered by mate m, each straight from its definition.
Motifs motifsOf(SearchState& s, Lists& lists, const Board& before, const Move& d, const Move& m) {
  Motifs motifs;
  s.board = before;
  play(s, kDefenceLevel, d);
  const Board afterBlack = s.board;
  play(s, kSecondMoveLevel, m);
  const Board mated = s.board;
  const Square king = find(mated, -kKing);
  const Context blackToMove{3, doubleStepFile(m)};
  const Square to{d.toFile, d.toRow}, mateFrom{m.fromFile, m.fromRow};

  if (d.mover == -kKing) motifs.add(Motif::kFlightMove);
  s.board = afterBlack;
  if (whiteKingAttacked(s)) motifs.add(Motif::kCrossCheck);

  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const PieceCode p = afterBlack[f][r];
      if ((p == kQueen || p == kRook || p == kBishop) && strictlyBetween({f, r}, king, mateFrom) &&
          attacksAlone(mated, f, r, king.file, king.row))
        motifs.add(Motif::kBatteryMate);
    }

  // The man d moved still stands on its square in the mate.
  if (d.mover != -kKing && mated[to.file][to.row] < 0) {
    Board open = mated;
    open[to.file][to.row] = kEmpty;
    s.board = open;
    enter(s, blackToMove);
    if (std::abs(to.file - king.file) <= 1 && std::abs(to.row - king.row) <= 1 &&
        isLegalMove(s, Move{king.file, king.row, to.file, to.row, -kKing, -kKing}, kBlack))
      motifs.add(Motif::kSelfBlock);
    for (const Move& l : legalMoves(s, lists, kBlack, blackToMove)) {
      if (l.mover != -kQueen && l.mover != -kRook && l.mover != -kBishop) continue;
      const std::vector<Square> squares = path(l);
      const Square from{l.fromFile, l.fromRow};
      if (std::find(squares.begin(), squares.end(), to) != squares.end() &&
          std::find(motifs.interfered.begin(), motifs.interfered.end(), from) == motifs.interfered.end())
        motifs.interfered.push_back(from);
    }
    if (!motifs.interfered.empty()) motifs.add(Motif::kInterference);
  }

  for (int xf = 1; xf <= 8; ++xf)
    for (int xr = 1; xr <= 8; ++xr) {
      const Square x{xf, xr};
      if (afterBlack[xf][xr] >= 0 || afterBlack[xf][xr] == -kKing || mated[xf][xr] >= 0) continue;
      const Square beforeD = d.mover != -kKing && x == to ? Square{d.fromFile, d.fromRow} : x;
      if (pinnedByAny(before, beforeD)) continue;
      for (int pf = 1; pf <= 8; ++pf)
        for (int pr = 1; pr <= 8; ++pr) {
          const Square p{pf, pr};
          if (p == mateFrom || !pinnedBy(afterBlack, x, p)) continue;
          Board unpinned = mated;
          unpinned[pf][pr] = kEmpty;
          s.board = unpinned;
          bool moves = false;
          for (const Move& xm : legalMoves(s, lists, kBlack, blackToMove))
            moves = moves || (xm.fromFile == xf && xm.fromRow == xr);
          if (moves) motifs.selfPins.push_back({x, p});
        }
    }
  if (!motifs.selfPins.empty()) motifs.add(Motif::kSelfPin);

  if (m.mover != kKing && pinnedByAny(before, mateFrom) && !pinnedByAny(afterBlack, mateFrom))
    motifs.add(Motif::kUnpin);
  return motifs;
}

bool pure(const Board& board) {
  int kf = 0, kr = 0;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (board[f][r] == -kKing) {
        kf = f;
        kr = r;
      }
  if (whiteAttackerCount(board, kf, kr) != 1) return false;
  Board noKing = board;
  noKing[kf][kr] = kEmpty;
  for (int f = kf - 1; f <= kf + 1; ++f)
    for (int r = kr - 1; r <= kr + 1; ++r) {
      if (!onBoard(f, r) || (f == kf && r == kr)) continue;
      const int n = whiteAttackerCount(noKing, f, r);
      const bool blackPiece = board[f][r] < 0;
      const bool oneReason = blackPiece ? n == 0 : n == 1;
      if (!oneReason) return false;
    }
  return true;
}

bool economical(SearchState& s, Lists& lists, Context c) {
  const Board mated = s.board;
  bool result = true;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const PieceCode p = mated[f][r];
      if (p == kKnight || p == kBishop || p == kRook || p == kQueen) {
        s.board = mated;
        s.board[f][r] = kEmpty;
        if (blackMated(s, lists, c)) result = false;
      }
    }
  s.board = mated;
  return result;
}

// The Black move d made from the board in context `before` (level 1): the line with
// every White mate, each named and judged.
BlackMoveLine followBlackMove(SearchState& s, Lists& lists, const Move& d, const std::vector<Move>& blackLegal) {
  const Board start = s.board;
  BlackMoveLine line;
  play(s, kDefenceLevel, d);
  const Board afterBlack = s.board;
  line.move = moveFact(start, d, asList(lists, blackLegal), whiteKingAttacked(s) ? MoveMark::kCheck : MoveMark::kNone);
  const Context whiteToMove{2, doubleStepFile(d)};
  const std::vector<Move> whiteLegal = legalMoves(s, lists, kWhite, whiteToMove);
  for (const Move& m : whiteLegal) {
    s.board = afterBlack;
    enter(s, whiteToMove);
    play(s, kSecondMoveLevel, m);
    const Context blackToMove{3, doubleStepFile(m)};
    if (blackMated(s, lists, blackToMove)) {
      MateLine mate;
      mate.mate = moveFact(afterBlack, m, asList(lists, whiteLegal), MoveMark::kMate);
      mate.pure = pure(s.board);
      mate.economical = economical(s, lists, blackToMove);
      mate.motifs = motifsOf(s, lists, start, d, m);
      line.mates.push_back(mate);
    }
  }
  s.board = start;
  std::set<std::tuple<int, int, int, int>> squares;
  for (const MateLine& mate : line.mates)
    squares.insert({mate.mate.move.fromFile, mate.mate.move.fromRow, mate.mate.move.toFile, mate.mate.move.toRow});
  line.dual = squares.size() > 1;
  line.minorDual = squares.size() == 1 && line.mates.size() > 1;
  return line;
}

std::vector<BlackMoveLine> allLines(SearchState& s, Lists& lists, Context c) {
  const std::vector<Move> blackLegal = legalMoves(s, lists, kBlack, c);
  std::vector<BlackMoveLine> lines;
  for (const Move& d : blackLegal) {
    enter(s, c);
    lines.push_back(followBlackMove(s, lists, d, blackLegal));
  }
  return lines;
}

int kingMoves(const std::vector<BlackMoveLine>& lines) {
  int n = 0;
  for (const BlackMoveLine& line : lines) n += line.move.move.mover == -kKing;
  return n;
}

// A phase: its play, and for each square the White man standing there after the
// phase's first move, named by the square it stood on in the diagram.
struct Phase {
  PhaseId id;
  std::vector<BlackMoveLine> play;
  std::array<std::array<int, 10>, 10> man{};
};

Phase phase(const PhaseId& id, const std::vector<BlackMoveLine>& play, const Board& diagram) {
  Phase p{id, play, {}};
  const Move* first = id.hasFirstMove() ? &id.first.move : nullptr;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (diagram[f][r] > 0) p.man[f][r] = f * 10 + r;
  if (first != nullptr) {
    p.man[first->toFile][first->toRow] = p.man[first->fromFile][first->fromRow];
    p.man[first->fromFile][first->fromRow] = 0;
  }
  return p;
}

// The same man, of the same kind (a pawn promoted by the first move may be a queen in
// one phase and a rook in another), to the same square, promoting to the same piece.
bool sameMate(const Phase& p, const MateLine& a, const Phase& q, const MateLine& b) {
  const Move &x = a.mate.move, &y = b.mate.move;
  const auto promotion = [](const Move& m) {
    return m.mover == kPawn && (m.placed == kKnight || m.placed == kBishop || m.placed == kRook || m.placed == kQueen)
               ? m.placed
               : 0;
  };
  return p.man[x.fromFile][x.fromRow] == q.man[y.fromFile][y.fromRow] && x.mover == y.mover && x.toFile == y.toFile &&
         x.toRow == y.toRow && promotion(x) == promotion(y);
}

const BlackMoveLine* lineOf(const Phase& p, const Move& black) {
  for (const BlackMoveLine& line : p.play)
    if (same(line.move.move, black)) return &line;
  return nullptr;
}

// Whether mate `a` of phase p answers Black move `black` in phase q.
bool answers(const Phase& q, const Move& black, const Phase& p, const MateLine& a) {
  const BlackMoveLine* line = lineOf(q, black);
  if (line == nullptr) return false;
  for (const MateLine& b : line->mates)
    if (sameMate(p, a, q, b)) return true;
  return false;
}

// The one mate of `black` in p, when it has exactly one.
const MateLine* alone(const Phase& p, const Move& black) {
  const BlackMoveLine* line = lineOf(p, black);
  return line != nullptr && line->mates.size() == 1 ? &line->mates.front() : nullptr;
}

// Every Black move of any phase, once.
std::vector<Move> blackMoves(const std::vector<Phase>& phases) {
  std::vector<Move> moves;
  for (const Phase& p : phases)
    for (const BlackMoveLine& line : p.play)
      if (std::none_of(moves.begin(), moves.end(), [&](const Move& m) { return same(m, line.move.move); }))
        moves.push_back(line.move.move);
  return moves;
}

// Whether one mate can be picked for each (phase, line) with no two the same mate.
bool pickDifferent(const std::vector<std::pair<const Phase*, const BlackMoveLine*>>& lines, std::size_t i,
                   std::vector<std::pair<const Phase*, const MateLine*>>& picked) {
  if (i == lines.size()) return true;
  for (const MateLine& m : lines[i].second->mates) {
    bool repeated = false;
    for (const auto& [p, earlier] : picked) repeated = repeated || sameMate(*p, *earlier, *lines[i].first, m);
    if (repeated) continue;
    picked.push_back({lines[i].first, &m});
    if (pickDifferent(lines, i + 1, picked)) return true;
    picked.pop_back();
  }
  return false;
}
bool pickDifferent(const std::vector<std::pair<const Phase*, const BlackMoveLine*>>& lines) {
  std::vector<std::pair<const Phase*, const MateLine*>> picked;
  return pickDifferent(lines, 0, picked);
}

bool hasInterferenceWith(const BlackMoveLine& line, Square piece) {
  for (const MateLine& m : line.mates)
    if (m.motifs.interferesWith(piece)) return true;
  return false;
}

void themes(Judgement& j, const Board& diagram) {
  std::vector<Phase> phases;
  if (!j.setPlay.empty()) phases.push_back(phase({PhaseKind::kSetPlay, {}}, j.setPlay, diagram));
  // A try that checks or captures is no phase.
  for (const TryLine& t : j.tries)
    if (t.quiet) phases.push_back(phase({PhaseKind::kTry, t.move}, t.play, diagram));
  phases.push_back(phase({PhaseKind::kKey, j.key}, j.defences, diagram));
  const Phase& after = phases.back();
  const std::vector<Move> moves = blackMoves(phases);
  std::vector<bool> holds(kThemeCount, false);
  auto set = [&](Theme t) { holds[static_cast<std::size_t>(t)] = true; };

  // Changed mates between the play after the key and each other phase.
  for (std::size_t p = 0; p + 1 < phases.size(); ++p) {
    bool changed = false;
    for (const BlackMoveLine& line : phases[p].play) {
      const BlackMoveLine* now = lineOf(after, line.move.move);
      if (line.mates.empty() || now == nullptr || now->mates.empty()) continue;
      bool shared = false;
      for (const MateLine& a : line.mates) shared = shared || answers(after, line.move.move, phases[p], a);
      changed = changed || !shared;
    }
    if (changed) j.changedBetween.push_back({phases[p].id, after.id});
  }
  if (!j.changedBetween.empty()) set(Theme::kChangedMates);

  // Black correction (of a piece) and promotion choice (of a pawn).
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      std::vector<const BlackMoveLine*> byMan;
      for (const BlackMoveLine& line : j.defences)
        if (line.move.move.fromFile == f && line.move.move.fromRow == r && line.move.move.mover != -kKing)
          byMan.push_back(&line);
      const bool pawn = diagram[f][r] == -kPawn;
      if (byMan.size() < 3) continue;
      std::vector<const MateLine*> mates;
      std::vector<int> counts;
      for (const BlackMoveLine* line : byMan)
        for (const MateLine& m : line->mates) {
          bool known = false;
          for (const MateLine* k : mates) known = known || sameMate(after, *k, after, m);
          if (known) continue;
          int n = 0;
          for (const BlackMoveLine* other : byMan) n += answers(after, other->move.move, after, m);
          mates.push_back(&m);
          counts.push_back(n);
        }
      const int most = *std::max_element(counts.begin(), counts.end());
      if (most < 2 || std::count(counts.begin(), counts.end(), most) != 1) continue;
      const MateLine* usual = mates[static_cast<std::size_t>(std::find(counts.begin(), counts.end(), most) - counts.begin())];
      for (const BlackMoveLine* line : byMan)
        if (!answers(after, line->move.move, after, *usual)) {
          if (pawn)
            j.promotionChoice = true;
          else
            set(Theme::kBlackCorrection);
        }
    }

  // Grimshaw and Novotny.
  const auto rookwise = [](const Move& m) {
    return (m.mover == -kRook || m.mover == -kQueen) && (m.fromFile == m.toFile || m.fromRow == m.toRow);
  };
  const auto bishopwise = [](const Move& m) {
    return (m.mover == -kBishop || m.mover == -kQueen) && std::abs(m.fromFile - m.toFile) == std::abs(m.fromRow - m.toRow);
  };
  for (const BlackMoveLine& a : j.defences)
    for (const BlackMoveLine& b : j.defences) {
      const Move &x = a.move.move, &y = b.move.move;
      if (!rookwise(x) || !bishopwise(y) || x.toFile != y.toFile || x.toRow != y.toRow ||
          (x.fromFile == y.fromFile && x.fromRow == y.fromRow))
        continue;
      const Square xFrom{x.fromFile, x.fromRow}, yFrom{y.fromFile, y.fromRow};
      for (const MateLine& ma : a.mates)
        for (const MateLine& mb : b.mates)
          if (ma.motifs.interferesWith(yFrom) && mb.motifs.interferesWith(xFrom) && !sameMate(after, ma, after, mb))
            set(Theme::kGrimshaw);
      if (x.toFile == j.key.move.toFile && x.toRow == j.key.move.toRow && hasInterferenceWith(a, yFrom) &&
          hasInterferenceWith(b, xFrom))
        set(Theme::kNovotny);
    }

  // Half-pin, on the board after the key.
  Board board = diagram;
  board[j.key.move.toFile][j.key.move.toRow] = j.key.move.placed;
  board[j.key.move.fromFile][j.key.move.fromRow] = kEmpty;
  const Square king = find(board, -kKing);
  for (int pf = 1; pf <= 8; ++pf)
    for (int pr = 1; pr <= 8; ++pr) {
      const Square p{pf, pr};
      if (board[pf][pr] != kQueen && board[pf][pr] != kRook && board[pf][pr] != kBishop) continue;
      std::vector<Square> men;
      bool clear = true;
      for (int f = 1; f <= 8; ++f)
        for (int r = 1; r <= 8; ++r)
          if (strictlyBetween(king, p, {f, r}) && board[f][r] != kEmpty) {
            clear = clear && board[f][r] < 0;
            men.push_back({f, r});
          }
      if (!clear || men.size() != 2) continue;
      Board open = board;
      for (Square x : men) open[x.file][x.row] = kEmpty;
      if (!attacksAlone(open, pf, pr, king.file, king.row)) continue;
      const auto offAndPins = [&](Square moved, Square other) {
        for (const BlackMoveLine& line : j.defences) {
          const Move& d = line.move.move;
          const Square to{d.toFile, d.toRow};
          if (d.fromFile != moved.file || d.fromRow != moved.row || strictlyBetween(king, p, to) || to == p) continue;
          for (const MateLine& m : line.mates)
            if (m.motifs.hasSelfPin(other, p)) return true;
        }
        return false;
      };
      if (offAndPins(men[0], men[1]) && offAndPins(men[1], men[0])) set(Theme::kHalfPin);
    }

  // Star flight and king's cross.
  const auto fourFlights = [&](bool diagonal) {
    std::vector<std::pair<const Phase*, const BlackMoveLine*>> flights;
    for (const BlackMoveLine& line : j.defences) {
      const Move& d = line.move.move;
      const int df = std::abs(d.toFile - d.fromFile), dr = std::abs(d.toRow - d.fromRow);
      if (d.mover == -kKing && (diagonal ? df == 1 && dr == 1 : df + dr == 1)) flights.push_back({&after, &line});
    }
    return flights.size() == 4 && pickDifferent(flights);
  };
  if (fourFlights(true)) set(Theme::kStarFlight);
  if (fourFlights(false)) set(Theme::kKingsCross);

  // Transferred mate, reciprocal and cyclic change, Zagoruiko: over every pair (or
  // three) of phases.
  for (const Phase& p : phases)
    for (const Phase& q : phases) {
      if (&p == &q) continue;
      for (const Move& x : moves) {
        const BlackMoveLine* px = lineOf(p, x);
        if (px == nullptr) continue;
        for (const MateLine& a : px->mates)
          for (const Move& y : moves)
            if (!same(x, y) && answers(q, y, p, a) && !answers(q, x, p, a)) set(Theme::kTransferredMate);
      }
      for (const Move& a : moves)
        for (const Move& b : moves) {
          const MateLine *pa = alone(p, a), *pb = alone(p, b), *qa = alone(q, a), *qb = alone(q, b);
          if (!same(a, b) && pa && pb && qa && qb && !sameMate(p, *pa, p, *pb) && sameMate(p, *pa, q, *qb) &&
              sameMate(p, *pb, q, *qa))
            set(Theme::kReciprocalChange);
          if (!pa || !pb || !qa || !qb || !sameMate(q, *qa, p, *pb)) continue;
          for (const Move& c : moves) {
            const MateLine *pc = alone(p, c), *qc = alone(q, c);
            if (!pc || !qc) continue;
            const bool different = !sameMate(p, *pa, p, *pb) && !sameMate(p, *pb, p, *pc) && !sameMate(p, *pa, p, *pc);
            if (different && sameMate(q, *qa, p, *pb) && sameMate(q, *qb, p, *pc) && sameMate(q, *qc, p, *pa))
              set(Theme::kCyclicChange);
          }
        }
    }
  for (std::size_t p = 0; p < phases.size(); ++p)
    for (std::size_t q = p + 1; q < phases.size(); ++q)
      for (std::size_t r = q + 1; r < phases.size(); ++r) {
        int movesChanged = 0;
        for (const Move& x : moves) {
          std::vector<const Phase*> answering;
          for (std::size_t k : {p, q, r}) {
            const BlackMoveLine* line = lineOf(phases[k], x);
            if (line != nullptr && !line->mates.empty()) answering.push_back(&phases[k]);
          }
          if (answering.size() != 3) continue;
          // No mate of x in one of the phases answers x in another.
          bool shared = false;
          for (const Phase* a : answering)
            for (const Phase* b : answering)
              if (a != b)
                for (const MateLine& m : lineOf(*a, x)->mates) shared = shared || answers(*b, x, *a, m);
          movesChanged += !shared;
        }
        if (movesChanged >= 2) set(Theme::kZagoruiko);
      }

  if (j.block == BlockKind::kCompleteBlock || j.block == BlockKind::kMutate) set(Theme::kCompleteBlock);
  if (j.block == BlockKind::kMutate) set(Theme::kMutate);
  for (int i = 0; i < kThemeCount; ++i)
    if (holds[static_cast<std::size_t>(i)]) j.themes.push_back(static_cast<Theme>(i));
}

// Counted tries, frozen men, piece defences, Black force in mates, repeated mates and
// the key that only takes flights, each straight from its definition.
void construction(Judgement& j, const Board& diagram, const std::vector<BlackMoveLine>& diagramLines) {
  const Phase after = phase({PhaseKind::kKey, j.key}, j.defences, diagram);
  for (TryLine& t : j.tries) {
    const Phase tried = phase({PhaseKind::kTry, t.move}, t.play, diagram);
    bool changes = false;
    for (const BlackMoveLine& line : t.play) {
      const BlackMoveLine* now = lineOf(after, line.move.move);
      if (line.mates.empty() || now == nullptr || now->mates.empty()) continue;
      bool shared = false;
      for (const MateLine& a : line.mates) shared = shared || answers(after, line.move.move, tried, a);
      changes = changes || !shared;
    }
    t.counted = t.quiet && (t.refutation.move.mover != -kKing || changes);
  }
  std::vector<Move> refutations;
  for (const TryLine& t : j.tries)
    if (t.counted && std::none_of(refutations.begin(), refutations.end(),
                                  [&](const Move& r) { return same(r, t.refutation.move); }))
      refutations.push_back(t.refutation.move);
  j.countedTries = static_cast<std::int32_t>(refutations.size());

  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      if (diagram[f][r] >= 0 || diagram[f][r] == -kKing) continue;
      bool moves = false;
      for (const std::vector<BlackMoveLine>* lines : {&diagramLines, static_cast<const std::vector<BlackMoveLine>*>(&j.defences)})
        for (const BlackMoveLine& line : *lines) moves = moves || (line.move.move.fromFile == f && line.move.move.fromRow == r);
      if (!moves) j.frozenMen.push_back({f, r});
    }

  std::vector<const MateLine*> force, pieceForce, seen;
  for (const BlackMoveLine& line : j.defences) {
    const PieceCode man = line.move.move.mover;
    const bool piece = man == -kKnight || man == -kBishop || man == -kRook || man == -kQueen;
    j.pieceDefences += piece;
    for (const MateLine& m : line.mates) {
      const auto known = [&](const std::vector<const MateLine*>& mates) {
        return std::any_of(mates.begin(), mates.end(), [&](const MateLine* k) { return sameMate(after, *k, after, m); });
      };
      if (man != -kKing && !known(force)) force.push_back(&m);
      if (piece && !known(pieceForce)) pieceForce.push_back(&m);
      if (known(seen)) continue;
      seen.push_back(&m);
      std::set<std::pair<int, int>> men;
      for (const BlackMoveLine& other : j.defences)
        if (answers(after, other.move.move, after, m)) men.insert({other.move.move.fromFile, other.move.move.fromRow});
      j.repeatedMates += men.size() >= 2;
    }
  }
  j.blackForceMates = static_cast<std::int32_t>(force.size());
  j.pieceForceMates = static_cast<std::int32_t>(pieceForce.size());

  std::set<std::pair<int, int>> before, afterKey;
  for (const BlackMoveLine& line : diagramLines)
    if (line.move.move.mover == -kKing) before.insert({line.move.move.toFile, line.move.move.toRow});
  for (const BlackMoveLine& line : j.defences)
    if (line.move.move.mover == -kKing) afterKey.insert({line.move.move.toFile, line.move.move.toRow});
  bool takes = false, gives = false;
  for (const auto& q : before) takes = takes || !afterKey.contains(q);
  for (const auto& q : afterKey) gives = gives || !before.contains(q);
  j.keyOnlyTakesFlights = takes && !gives && j.addedMates == 0 && j.changedMates == 0;
}

Judgement judgeWithoutDeadWood(SearchState& s);

// The same Black moves, each with the same White mates (in any order).
bool samePlay(const std::vector<BlackMoveLine>& a, const std::vector<BlackMoveLine>& b) {
  const auto key = [](const BlackMoveLine& line) {
    std::set<std::tuple<int, int, int, int, int>> mates;
    for (const MateLine& m : line.mates)
      mates.insert({m.mate.move.fromFile, m.mate.move.fromRow, m.mate.move.toFile, m.mate.move.toRow, m.mate.move.placed});
    const Move& d = line.move.move;
    return std::make_pair(std::make_tuple(d.fromFile, d.fromRow, d.toFile, d.toRow, d.placed), mates);
  };
  std::set<decltype(key(BlackMoveLine{}))> x, y;
  for (const BlackMoveLine& line : a) x.insert(key(line));
  for (const BlackMoveLine& line : b) y.insert(key(line));
  return x == y && a.size() == b.size();
}

// The mates White would give after the try `m` if Black passed: every White move that
// leaves Black in check without a legal move. None after a checking try.
std::vector<Move> threatsAfter(SearchState& s, const Move& m) {
  const Board start = s.board;
  auto lists = std::make_unique<Lists>();
  std::vector<Move> threats;
  enter(s, Context{0, 0});
  play(s, kKeyLevel, m);
  const Board after = s.board;
  if (!blackKingAttacked(s))
    for (const Move& w : legalMoves(s, *lists, kWhite, Context{2, 0})) {
      s.board = after;
      enter(s, Context{2, 0});
      play(s, kSecondMoveLevel, w);
      if (blackMated(s, *lists, Context{3, doubleStepFile(w)})) threats.push_back(w);
    }
  s.board = start;
  return threats;
}

// A try's play without the Black moves after which one of its threats mates.
std::vector<BlackMoveLine> tryDefences(const TryLine& t, const std::vector<Move>& threats) {
  std::vector<BlackMoveLine> defences;
  for (const BlackMoveLine& line : t.play) {
    bool follows = false;
    for (const MateLine& mate : line.mates)
      for (const Move& threat : threats) follows = follows || same(mate.mate.move, threat);
    if (!follows) defences.push_back(line);
  }
  return defences;
}

// Whether the position without some men (`reduced`, judged on `reducedBoard`) keeps all
// of `whole` (judged on `wholeBoard`) that dead wood keeps.
bool keepsTheProblem(SearchState& s, const Judgement& whole, const Board& wholeBoard, const Judgement& reduced,
                     const Board& reducedBoard) {
  if (!reduced.sound || !same(whole.key.move, reduced.key.move)) return false;
  // The set play is the Black moves of the diagram that have a mate.
  const auto mated = [](const std::vector<BlackMoveLine>& lines) {
    std::vector<BlackMoveLine> out;
    for (const BlackMoveLine& line : lines)
      if (!line.mates.empty()) out.push_back(line);
    return out;
  };
  if (!samePlay(whole.defences, reduced.defences) || !samePlay(mated(whole.setPlay), mated(reduced.setPlay)))
    return false;
  const auto sameMoves = [](std::vector<Move> a, std::vector<Move> b) {
    const auto key = [](const Move& m) { return std::make_tuple(m.fromFile, m.fromRow, m.toFile, m.toRow, m.placed); };
    std::set<decltype(key(Move{}))> x, y;
    for (const Move& m : a) x.insert(key(m));
    for (const Move& m : b) y.insert(key(m));
    return x == y;
  };
  for (const TryLine& t : whole.tries) {
    if (!t.counted) continue;
    s.board = wholeBoard;
    const std::vector<Move> threats = threatsAfter(s, t.move.move);
    bool kept = false;
    for (const TryLine& u : reduced.tries) {
      if (kept || !same(t.move.move, u.move.move) || !same(t.refutation.move, u.refutation.move)) continue;
      s.board = reducedBoard;
      const std::vector<Move> reducedThreats = threatsAfter(s, u.move.move);
      kept = sameMoves(threats, reducedThreats) && samePlay(tryDefences(t, threats), tryDefences(u, reducedThreats));
    }
    if (!kept) return false;
  }
  return true;
}

// Every man but the kings, and every two of them, taken off in turn.
DeadWood deadWoodOf(SearchState& s, const Judgement& whole) {
  const Board start = s.board;
  std::vector<DeadMan> men;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (start[f][r] != kEmpty && start[f][r] != kKing && start[f][r] != -kKing) men.push_back({{f, r}, start[f][r]});
  const auto dead = [&](std::vector<DeadMan> off) {
    s.board = start;
    for (const DeadMan& man : off) s.board[man.square.file][man.square.row] = kEmpty;
    const Board reducedBoard = s.board;
    bool keeps = false;
    if (!blackKingAttacked(s)) {
      const Judgement reduced = judgeWithoutDeadWood(s);
      keeps = keepsTheProblem(s, whole, start, reduced, reducedBoard);
    }
    s.board = start;
    return keeps;
  };
  DeadWood wood;
  for (const DeadMan& man : men)
    if (dead({man})) wood.singles.push_back(man);
  for (std::size_t a = 0; a < men.size(); ++a)
    for (std::size_t b = a + 1; b < men.size(); ++b)
      if (dead({men[a], men[b]})) wood.pairs.push_back({men[a], men[b]});
  // A White man not dead that the key and its play do without.
  for (const DeadMan& man : men) {
    if (man.man < 0 || std::find(wood.singles.begin(), wood.singles.end(), man) != wood.singles.end()) continue;
    s.board = start;
    s.board[man.square.file][man.square.row] = kEmpty;
    if (!blackKingAttacked(s)) {
      const Judgement reduced = judgeWithoutDeadWood(s);
      if (reduced.sound && same(whole.key.move, reduced.key.move) && samePlay(whole.defences, reduced.defences))
        wood.idleAfterKey.push_back(man);
    }
    s.board = start;
  }
  return wood;
}

}  // namespace

Judgement judge(SearchState& s) {
  Judgement j = judgeWithoutDeadWood(s);
  if (!j.sound) return j;
  j.deadWood = deadWoodOf(s, j);
  j.deadWoodJudged = true;
  return j;
}

namespace {

Judgement judgeWithoutDeadWood(SearchState& s) {
  const Board start = s.board;
  auto lists = std::make_unique<Lists>();
  Judgement j;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      j.whiteMen += start[f][r] > 0;
      j.blackMen += start[f][r] < 0;
    }
  reference::solveMateInTwo(s);
  s.board = start;
  j.keyCount = s.keyCount;
  j.sound = s.keyCount == 1;
  const KeyMove found = s.foundKey;

  // The diagram with Black to move and no en passant; none at all while White is in check.
  const Context diagram{1, 0};
  const std::vector<BlackMoveLine> set = allLines(s, *lists, diagram);
  j.flightsBefore = kingMoves(set);
  if (!whiteKingAttacked(s)) j.setPlay = set;
  if (!j.sound) return j;

  j.keyPiece = s.keyPiece;
  const std::vector<Move> firstMoves = legalMoves(s, *lists, kWhite, Context{0, 0});
  bool keyFound = false;
  for (const Move& m : firstMoves) {
    s.board = start;
    play(s, kKeyLevel, m);
    const bool checks = blackKingAttacked(s);
    const std::vector<BlackMoveLine> lines = allLines(s, *lists, Context{1, doubleStepFile(m)});
    s.board = start;
    int unanswered = 0;
    const BlackMoveLine* refutation = nullptr;
    for (const BlackMoveLine& line : lines)
      if (line.mates.empty()) {
        ++unanswered;
        if (refutation == nullptr) refutation = &line;
      }
    const bool keySquares = m.fromFile == found.fromFile && m.fromRow == found.fromRow && m.toFile == found.toFile &&
                            m.toRow == found.toRow;
    const MoveFact text = moveFact(start, m, asList(*lists, firstMoves), checks ? MoveMark::kCheck : MoveMark::kNone);
    if (keySquares && !keyFound && !lines.empty() && unanswered == 0) {
      keyFound = true;
      j.key = text;
      j.defences = lines;
    } else if (!lines.empty() && unanswered == 1) {
      TryLine t;
      t.move = text;
      t.refutation = refutation->move;
      const bool captures = start[m.toFile][m.toRow] != kEmpty || m.placed == kEnPassant;
      t.quiet = !checks && !captures;
      for (const BlackMoveLine& line : lines) {
        if (&line == refutation) continue;
        BlackMoveLine played = line;
        // The mates of a try's play are not judged for purity and economy.
        for (MateLine& mate : played.mates) mate.pure = mate.economical = false;
        t.play.push_back(played);
      }
      j.tries.push_back(t);
    }
  }
  const Move key = j.key.move;
  j.flightsAfter = kingMoves(j.defences);
  j.flightGivingKey = j.flightsAfter > j.flightsBefore;
  j.flightTakingKey = j.flightsAfter < j.flightsBefore;
  j.promotionKey = key.mover == kPawn && key.placed != kPawn;
  j.kingKey = key.mover == kKing;
  for (const BlackMoveLine& line : j.defences) {
    const Move& d = line.move.move;
    const bool takesOnKeySquare = d.toFile == key.toFile && d.toRow == key.toRow;
    const bool takesKeyPawnEnPassant = d.placed == -kEnPassant && d.toFile == key.toFile && d.fromRow == key.toRow;
    if (d.mover != -kKing && (takesOnKeySquare || takesKeyPawnEnPassant)) j.sacrificeKey = true;
  }

  const Phase keyPhase = phase({PhaseKind::kKey, MoveFact{key}}, {}, start), setPhase = phase({}, {}, start);
  std::vector<std::set<std::tuple<int, int, int, int, int>>> variations;
  for (BlackMoveLine& line : j.defences) {
    j.duals += line.dual;
    j.minorDuals += line.minorDual;
    std::set<std::tuple<int, int, int, int, int>> mates;
    for (const MateLine& mate : line.mates) {
      const Move& m = mate.mate.move;
      mates.insert({m.fromFile, m.fromRow, m.toFile, m.toRow, m.placed});
      if (mate.pure && mate.economical) ++j.modelMates;
    }
    if (std::find(variations.begin(), variations.end(), mates) == variations.end()) variations.push_back(mates);
    const BlackMoveLine* before = nullptr;
    for (const BlackMoveLine& b : j.setPlay)
      if (same(b.move.move, line.move.move)) before = &b;
    const bool setMated = before != nullptr && !before->mates.empty();
    line.added = !line.mates.empty() && !setMated;
    if (setMated && !line.mates.empty()) {
      bool equalsASetMate = false;
      for (const MateLine& now : line.mates)
        for (const MateLine& then : before->mates)
          equalsASetMate = equalsASetMate || sameMate(keyPhase, now, setPhase, then);
      line.changed = !equalsASetMate;
    }
    j.changedMates += line.changed;
    j.addedMates += line.added;
  }
  j.variations = static_cast<std::int32_t>(variations.size());
  if (!j.setPlay.empty()) {
    bool everyMoveSetMated = true;
    for (const BlackMoveLine& b : j.setPlay) everyMoveSetMated = everyMoveSetMated && !b.mates.empty();
    if (!everyMoveSetMated)
      j.block = BlockKind::kIncompleteBlock;
    else if (j.changedMates > 0)
      j.block = BlockKind::kMutate;
    else
      j.block = BlockKind::kCompleteBlock;
  }
  for (const TryLine& t : j.tries) j.quietTries += t.quiet;
  for (const BlackMoveLine& line : j.defences) j.blackForceDefences += line.move.move.mover != -kKing;
  themes(j, start);
  construction(j, start, set);
  j.verdict = "sound: 1." + algebraic(j.key) + "!";
  s.board = start;
  return j;
}

}  // namespace

}  // namespace twomover::reference
