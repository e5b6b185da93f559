#include "quality/theme_distance.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>

#include "quality/play.h"
#include "quality/theme_parts.h"
#include "rules/legal.h"
#include "rules/movegen.h"
#include "rules/position.h"
#include "solver/general_verdict.h"
#include "solver/mate_search.h"
#include <memory>

namespace twomover {
namespace {

using quality::containsId;
using quality::from;
using quality::MateId;
using quality::movesLikeBishop;
using quality::movesLikeRook;
using quality::Phase;
using quality::PhasePlay;
using quality::threatIds;
using quality::to;

constexpr std::int32_t kFar = 12;

// The steps of the nearest of several patterns.
void nearer(ThemeDistance& best, std::int32_t steps, std::vector<Move> thematic) {
  if (steps < best.steps) best = {steps, std::move(thematic)};
}

ThemeDistance farAway() { return {kFar, {}}; }

Square blackKing(const Board& diagram) {
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (diagram[f][r] == -kKing) return {f, r};
  return {};
}

bool nextTo(Square a, Square b) { return a != b && std::abs(a.file - b.file) <= 1 && std::abs(a.row - b.row) <= 1; }

int blackMenOf(const Board& diagram, bool (*kind)(PieceCode)) {
  int n = 0;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) n += diagram[f][r] < 0 && kind(diagram[f][r]);
  return n;
}
bool blackPiece(PieceCode p) { return p != -kKing && p != -kPawn; }
bool blackMan(PieceCode p) { return p != -kKing; }

std::vector<Move> movesOf(const std::vector<const BlackMoveLine*>& lines) {
  std::vector<Move> moves;
  for (const BlackMoveLine* line : lines) moves.push_back(line->move.move);
  return moves;
}

// One man with three moves or more; a mate that answers at least two of them, and
// more than any other; a move of the man answered by another mate.
ThemeDistance blackCorrection(const Judgement& j, const Phase& key, const Board& diagram) {
  ThemeDistance best{kFar, {}};
  for (const auto& [square, lines] : quality::menMoves(j, false)) {
    const int count = static_cast<int>(lines.size());
    std::int32_t steps = 3 * std::max(0, 3 - count);
    const quality::UsualMate usual = quality::usualMate(key, lines);
    steps += std::max(0, 2 - usual.answers) + (usual.unique ? 0 : 1);
    if (usual.correctedBy(key, lines) == nullptr) {
      // Better a move with no mate yet than every move met by the usual one.
      const bool open = std::any_of(lines.begin(), lines.end(), [](const BlackMoveLine* l) { return l->mates.empty(); });
      steps += open ? 1 : 2;
    }
    nearer(best, steps, movesOf(lines));
  }
  if (best.steps == kFar) best.steps = kFar - std::min(3, blackMenOf(diagram, blackPiece));
  return best;
}

// The steps one move of a pair lacks toward a mate that shuts the other piece off:
// none, one when it is answered otherwise, two when it is not answered.
int interferenceSteps(const BlackMoveLine& line, Square other, std::vector<MateId>& shutting, const Phase& key) {
  shutting.clear();
  for (const MateLine& mate : line.mates)
    if (mate.motifs.interferesWith(other)) shutting.push_back(quality::mateId(key, mate.mate.move));
  if (!shutting.empty()) return 0;
  return line.mates.empty() ? 2 : 1;
}

bool differentPick(const std::vector<MateId>& a, const std::vector<MateId>& b) {
  for (const MateId& x : a)
    for (const MateId& y : b)
      if (x != y) return true;
  return false;
}

// The two captures, or the two moves to one square, of a rook-like and a bishop-like
// piece: each mate an interference with the other piece (and, for a Grimshaw, the two
// mates different).
int pairSteps(const BlackMoveLine& r, const BlackMoveLine& b, const Phase& key, bool differentMates) {
  std::vector<MateId> byRook, byBishop;
  const int steps = interferenceSteps(r, from(b.move.move), byRook, key) +
                    interferenceSteps(b, from(r.move.move), byBishop, key);
  if (steps == 0 && differentMates && !differentPick(byRook, byBishop)) return 1;
  return steps;
}

// With no pair at all: how much of the material is missing (a rook-like and another,
// bishop-like piece; a queen is either).
std::int32_t missingLinePieces(const Board& diagram) {
  const int rooks = blackMenOf(diagram, [](PieceCode p) { return p == -kRook; });
  const int bishops = blackMenOf(diagram, [](PieceCode p) { return p == -kBishop; });
  const int queens = blackMenOf(diagram, [](PieceCode p) { return p == -kQueen; });
  if ((rooks >= 1 && bishops + queens >= 1) || (bishops >= 1 && queens >= 1) || queens >= 2) return 0;
  return 2 * (rooks + queens == 0) + 2 * (bishops + queens == 0) + 1;
}

ThemeDistance grimshaw(const Judgement& j, const Phase& key, const Board& diagram) {
  ThemeDistance best{5 + missingLinePieces(diagram), {}};
  for (const BlackMoveLine& r : j.defences) {
    if (!movesLikeRook(r.move.move)) continue;
    for (const BlackMoveLine& b : j.defences)
      if (movesLikeBishop(b.move.move) && to(b.move.move) == to(r.move.move) && from(b.move.move) != from(r.move.move))
        nearer(best, pairSteps(r, b, key, true), {r.move.move, b.move.move});
  }
  return best;
}

// The key to a square both a rook-like and a bishop-like piece can take on, each capture
// met by a mate that shuts the other.
ThemeDistance novotny(const Judgement& j, const Phase& key, const Board& diagram) {
  const Square s = to(j.key.move);
  std::vector<const BlackMoveLine*> captures;
  for (const auto* lines : {&j.defences, &j.nonDefences})
    for (const BlackMoveLine& line : *lines)
      if (to(line.move.move) == s) captures.push_back(&line);
  const bool rookTakes = std::any_of(captures.begin(), captures.end(), [](auto* l) { return movesLikeRook(l->move.move); });
  const bool bishopTakes =
      std::any_of(captures.begin(), captures.end(), [](auto* l) { return movesLikeBishop(l->move.move); });
  ThemeDistance best{4 + 3 * (!rookTakes + !bishopTakes) + missingLinePieces(diagram), {}};
  for (const BlackMoveLine* r : captures) {
    if (!movesLikeRook(r->move.move)) continue;
    for (const BlackMoveLine* b : captures)
      if (movesLikeBishop(b->move.move) && from(b->move.move) != from(r->move.move))
        nearer(best, pairSteps(*r, *b, key, false), {r->move.move, b->move.move});
  }
  return best;
}

// Two Black men between the king and a White line piece; a move of each off the line,
// its mate a self-pin of the other.
ThemeDistance halfPin(const Judgement& j, const Board& diagram, bool shown) {
  if (shown) return {0, {}};
  const Square king = blackKing(diagram);
  Board after = diagram;
  const Move& k = j.key.move;
  after[k.toFile][k.toRow] = k.placed;
  after[k.fromFile][k.fromRow] = kEmpty;
  ThemeDistance best{kFar, {}};
  static constexpr std::array<std::array<int, 2>, 8> kSteps{
      {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
  for (const auto& step : kSteps) {
    const bool straight = step[0] == 0 || step[1] == 0;
    std::vector<Square> men;
    Square pinner{};
    for (int f = king.file + step[0], r = king.row + step[1]; f >= 1 && f <= 8 && r >= 1 && r <= 8;
         f += step[0], r += step[1]) {
      const PieceCode p = after[f][r];
      if (p == kEmpty) continue;
      if (p < 0) {
        men.push_back({f, r});
        continue;
      }
      if (p == kQueen || p == (straight ? kRook : kBishop)) pinner = {f, r};
      break;
    }
    std::int32_t steps = (pinner.file == 0 ? 3 : 0) + 2 * std::abs(static_cast<int>(men.size()) - 2);
    std::vector<Move> thematic;
    if (men.size() == 2 && pinner.file != 0) {
      for (int i = 0; i < 2; ++i) {
        const Square mover = men[static_cast<std::size_t>(i)], other = men[static_cast<std::size_t>(1 - i)];
        int own = 3;
        for (const BlackMoveLine& line : j.defences) {
          const Move& d = line.move.move;
          if (from(d) != mover || quality::between(king, pinner, to(d)) || to(d) == pinner) continue;
          int here = line.mates.empty() ? 2 : 1;
          for (const MateLine& mate : line.mates)
            for (const SelfPin& pin : mate.motifs.selfPins)
              if (pin.pinned == other) here = 0;
          if (here < own) {
            own = here;
            if (thematic.size() < static_cast<std::size_t>(i + 1)) thematic.push_back(d);
          }
        }
        steps += own;
      }
    }
    nearer(best, std::max(steps, 1), thematic);
  }
  return best;
}

// Four flights of the given steps, each answered by a mate of its own.
ThemeDistance fourFlights(const Judgement& j, const Board& diagram, const std::array<std::array<int, 2>, 4>& steps,
                          bool shown) {
  if (shown) return {0, {}};
  const Square king = blackKing(diagram);
  ThemeDistance d{0, {}};
  for (const auto& step : steps) {
    const BlackMoveLine* flight = nullptr;
    for (const BlackMoveLine& line : j.defences)
      if (line.move.move.mover == -kKing && line.move.move.toFile == king.file + step[0] &&
          line.move.move.toRow == king.row + step[1])
        flight = &line;
    d.steps += flight == nullptr ? 2 : flight->mates.empty() ? 1 : 0;
    if (flight != nullptr) d.thematic.push_back(flight->move.move);
  }
  d.steps = std::max(d.steps, 1);
  return d;
}

// Of two phases p, q: for each Black move answered in both, an edge from its mate in p
// to its mate in q (mates different), cost 0 when each mate is its only one, else 1.
struct Edge {
  std::size_t move;
  MateId from, to;
  int cost;
};
std::vector<Edge> changeEdges(const PhasePlay& play, std::size_t p, std::size_t q) {
  std::vector<Edge> edges;
  for (std::size_t x = 0; x < play.moves.size(); ++x) {
    if (!play.answered(p, x) || !play.answered(q, x)) continue;
    const std::vector<MateId>&a = *play.mates[p][x], &b = *play.mates[q][x];
    const int cost = (a.size() > 1) + (b.size() > 1);
    for (const MateId& ma : a)
      for (const MateId& mb : b)
        if (ma != mb) edges.push_back({x, ma, mb, cost});
  }
  return edges;
}

// A reciprocal change is a cycle of two such edges, a cyclic change one of three. Of a
// reciprocal change half built (a -> A in p, a -> B in q), two steps for each of the
// other move's two mates still missing (b -> B in p, b -> A in q): the climb then sees
// the second half come.
ThemeDistance changeCycle(const PhasePlay& play, int length) {
  const std::size_t n = play.phases.size();
  // Above every graded part: no second phase, then no changed mate, then one.
  const int far = length == 2 ? 8 : 7;
  ThemeDistance best{n < 2 ? far : far - 1, {}};
  for (std::size_t p = 0; p < n; ++p)
    for (std::size_t q = 0; q < n; ++q) {
      if (p == q || !play.apart(p, q)) continue;
      const std::vector<Edge> edges = changeEdges(play, p, q);
      if (!edges.empty()) nearer(best, far - 2, {play.moves[edges.front().move]});
      if (length == 2)
        for (const Edge& e1 : edges)
          for (std::size_t b = 0; b < play.moves.size(); ++b) {
            if (b == e1.move) continue;
            const int missing = !play.answers(p, b, e1.to) + !play.answers(q, b, e1.from);
            if (missing == 0) continue;  // the whole cycle: an edge of its own below
            const int alone = (play.answered(p, b) && play.mates[p][b]->size() > 1) +
                              (play.answered(q, b) && play.mates[q][b]->size() > 1);
            nearer(best, 2 * missing + e1.cost + alone, {play.moves[e1.move], play.moves[b]});
          }
      for (const Edge& e1 : edges)
        for (const Edge& e2 : edges) {
          if (e2.from != e1.to || e2.move == e1.move) continue;
          if (length == 2) {
            if (e2.to == e1.from) nearer(best, e1.cost + e2.cost, {play.moves[e1.move], play.moves[e2.move]});
            continue;
          }
          if (e2.to == e1.from) continue;
          nearer(best, 4, {play.moves[e1.move], play.moves[e2.move]});
          for (const Edge& e3 : edges)
            if (e3.from == e2.to && e3.to == e1.from && e3.move != e1.move && e3.move != e2.move)
              nearer(best, e1.cost + e2.cost + e3.cost,
                     {play.moves[e1.move], play.moves[e2.move], play.moves[e3.move]});
        }
    }
  return best;
}

// A try threatens A; a Black move x stops it there; after the key x is met by A.
ThemeDistance dombrovskis(const PhasePlay& play) {
  const Phase& key = play.phases.back();
  ThemeDistance best{6, {}};
  for (const Phase& p : play.phases) {
    if (p.tryLine == nullptr) continue;
    nearer(best, 5, {});
    for (const MateId& a : threatIds(p))
      for (const BlackMoveLine& x : *key.play) {
        const bool answered = containsId(quality::mateIds(key, x), a);
        const int steps = (answered ? 0 : x.mates.empty() ? 1 : 2) +
                          (quality::stopsAfterTry(p, x.move.move, a) ? 0 : 1);
        nearer(best, steps, {x.move.move});
        nearer(best, 4, {});
      }
  }
  return best;
}

// A try threatens A and meets x by B; the key threatens B and meets x by A.
ThemeDistance leGrand(const PhasePlay& play) {
  const Phase& key = play.phases.back();
  const std::vector<MateId> keyThreats = threatIds(key);
  ThemeDistance best{keyThreats.empty() ? 7 : 6, {}};
  for (const Phase& p : play.phases) {
    if (p.tryLine == nullptr) continue;
    for (const MateId& a : threatIds(p))
      for (const MateId& b : keyThreats) {
        if (a == b) continue;
        nearer(best, 4, {});
        for (const BlackMoveLine& x : *key.play) {
          const BlackMoveLine* inTry = nullptr;
          for (const BlackMoveLine& line : *p.play)
            if (sameMove(line.move.move, x.move.move)) inTry = &line;
          // After the try x must first stop A, then be met by B.
          const int afterTry = inTry == nullptr ? 2 : containsId(quality::mateIds(p, *inTry), b) ? 0 : 1;
          const int steps = afterTry + (containsId(quality::mateIds(key, x), a) ? 0 : 1);
          nearer(best, steps, {x.move.move});
        }
      }
  }
  return best;
}

// Two threats or more; after each Black move at most one mates, and each is the one
// left somewhere.
ThemeDistance fleck(const Judgement& j) {
  ThemeDistance d{j.threats.empty() ? 4 : j.doubleThreat ? 0 : 2, {}};
  std::vector<bool> alone(j.threats.size(), false);
  for (const BlackMoveLine& line : j.nonDefences) {
    const quality::ThreatsLeft left = quality::threatsLeft(j, line);
    d.steps += left.mating >= 2;
    if (left.mating == 1) alone[left.last] = true;
    if (left.mating >= 1) d.thematic.push_back(line.move.move);
  }
  d.steps += static_cast<std::int32_t>(std::count(alone.begin(), alone.end(), false));
  return d;
}

// The steps of the themes read between phases only roughly (what is missing, not how
// near): each shows or needs one more thing.
std::int32_t phaseCount(const PhasePlay& play) { return static_cast<std::int32_t>(play.phases.size()); }

ThemeDistance changedMates(const PhasePlay& play, bool shown) {
  if (shown) return {0, {}};
  if (phaseCount(play) < 2) return {3, {}};
  const std::size_t key = play.phases.size() - 1;
  for (std::size_t p = 0; p < key; ++p)
    for (std::size_t x = 0; x < play.moves.size(); ++x)
      if (play.answered(p, x) && play.answered(key, x)) return {1, {play.moves[x]}};
  return {2, {}};
}

ThemeDistance zagoruiko(const PhasePlay& play, bool shown) {
  if (shown) return {0, {}};
  const std::int32_t n = phaseCount(play);
  if (n < 3) return {2 + 3 - n, {}};
  return {changedMates(play, false).steps == 1 ? 1 : 2, {}};
}

ThemeDistance completeBlock(const Judgement& j, bool mutate) {
  std::int32_t steps = j.setPlay.empty() ? 5 : 0;
  for (const BlackMoveLine& line : j.setPlay) steps += line.mates.empty();
  steps += !j.threats.empty() || j.checkingKey;
  if (mutate) steps += j.changedMates == 0;
  return {steps, {}};
}

ThemeDistance changedThreat(const PhasePlay& play, bool shown) {
  if (shown) return {0, {}};
  const bool keyThreatens = !threatIds(play.phases.back()).empty();
  bool tryThreatens = false;
  for (const Phase& p : play.phases) tryThreatens = tryThreatens || (p.tryLine != nullptr && !threatIds(p).empty());
  return {keyThreatens && tryThreatens ? 1 : keyThreatens || tryThreatens ? 2 : 3, {}};
}

bool shows(const Judgement& j, Theme theme) { return std::find(j.themes.begin(), j.themes.end(), theme) != j.themes.end(); }

// Whether the Black move may show the motif once a fitting mate answers it.
bool motifCandidate(const BlackMoveLine& line, Square king, Motif motif) {
  const Move& d = line.move.move;
  switch (motif) {
    case Motif::kSelfBlock: return d.mover != -kKing && nextTo(to(d), king);
    case Motif::kInterference:
    case Motif::kSelfPin: return d.mover != -kKing;
    case Motif::kCrossCheck: return line.move.checks();
    case Motif::kFlightMove: return d.mover == -kKing;
    case Motif::kUnpin:
    case Motif::kBatteryMate: return true;
  }
  return false;
}

}  // namespace

namespace quality {

ThemeDistance blackCorrectionDistance(const ThemeFacts& f) { return blackCorrection(f.judgement, f.key, *f.diagram); }
ThemeDistance grimshawDistance(const ThemeFacts& f) { return grimshaw(f.judgement, f.key, *f.diagram); }
ThemeDistance novotnyDistance(const ThemeFacts& f) { return novotny(f.judgement, f.key, *f.diagram); }
ThemeDistance halfPinDistance(const ThemeFacts& f) { return halfPin(f.judgement, *f.diagram, f.shown); }
ThemeDistance starFlightDistance(const ThemeFacts& f) {
  return fourFlights(f.judgement, *f.diagram, kDiagonalSteps, f.shown);
}
ThemeDistance kingsCrossDistance(const ThemeFacts& f) {
  return fourFlights(f.judgement, *f.diagram, kOrthogonalSteps, f.shown);
}
ThemeDistance changedMatesDistance(const ThemeFacts& f) { return changedMates(f.play, f.shown); }
// A mate passes between phases only where mates change: the same steps as changed mates.
ThemeDistance transferredMateDistance(const ThemeFacts& f) { return changedMates(f.play, f.shown); }
ThemeDistance reciprocalChangeDistance(const ThemeFacts& f) { return changeCycle(f.play, 2); }
ThemeDistance zagoruikoDistance(const ThemeFacts& f) { return zagoruiko(f.play, f.shown); }
ThemeDistance cyclicChangeDistance(const ThemeFacts& f) { return changeCycle(f.play, 3); }
ThemeDistance completeBlockDistance(const ThemeFacts& f) { return completeBlock(f.judgement, false); }
ThemeDistance mutateDistance(const ThemeFacts& f) { return completeBlock(f.judgement, true); }
ThemeDistance fleckDistance(const ThemeFacts& f) { return fleck(f.judgement); }
ThemeDistance dombrovskisDistance(const ThemeFacts& f) { return dombrovskis(f.play); }
ThemeDistance leGrandDistance(const ThemeFacts& f) { return leGrand(f.play); }
ThemeDistance changedThreatDistance(const ThemeFacts& f) { return changedThreat(f.play, f.shown); }

}  // namespace quality

ThemeDistance themeDistance(const Judgement& j, const Board& diagram, Theme theme) {
  if (!j.playRead && !j.sound) return farAway();
  const PhasePlay play(j, false);
  const ThemeFacts facts{j, play, play.phases.back(), Square{}, &diagram, j.changedBetween, shows(j, theme)};
  return themeRow(theme).distance(facts);
}

ThemeDistance motifDistance(const Judgement& j, const Board& diagram, Motif motif) {
  if (!j.playRead && !j.sound) return farAway();
  const Square king = blackKing(diagram);
  ThemeDistance best{blackMenOf(diagram, blackMan) == 0 ? 4 : 3, {}};
  for (const BlackMoveLine& line : j.defences) {
    for (const MateLine& mate : line.mates)
      if (mate.motifs.has(motif)) nearer(best, 0, {line.move.move});
    if (motifCandidate(line, king, motif)) nearer(best, line.mates.empty() ? 1 : 2, {line.move.move});
  }
  // Every thematic line of a motif counts: a self-block with a dual beside one without
  // is still a line with a dual.
  if (best.steps == 0) {
    best.thematic.clear();
    for (const BlackMoveLine& line : j.defences)
      for (const MateLine& mate : line.mates)
        if (mate.motifs.has(motif)) {
          best.thematic.push_back(line.move.move);
          break;
        }
  }
  return best;
}

ThemeDistance goalThemesDistance(const Judgement& j, const Board& diagram, const QualityGoals& goals) {
  ThemeDistance sum{0, {}};
  auto add = [&](const ThemeDistance& d) {
    sum.steps += d.steps;
    sum.thematic.insert(sum.thematic.end(), d.thematic.begin(), d.thematic.end());
  };
  for (int t = 0; t < kThemeCount; ++t)
    if ((goals.themes >> t) & 1) add(themeDistance(j, diagram, static_cast<Theme>(t)));
  for (int m = 0; m < kMotifCount; ++m)
    if ((goals.themes >> (kMotifGoalShift + m)) & 1) add(motifDistance(j, diagram, static_cast<Motif>(m)));
  return sum;
}

bool nearestKey(SearchState& s, const Move* preferred, Move& key, bool threatKey) {
  auto lists = std::make_unique<quality::PlyLists>();
  const Board start = s.board;
  startAtDiagram(s, kWhite);
  legalMovesInto(s, kWhite, lists->first);
  const MoveList& first = lists->first;
  int fewest = std::numeric_limits<int>::max();
  // What keeps the move from being the key besides its unmated replies, weighed as the
  // search's cost weighs it: a check or a capture two replies, a block key that
  // threatens three, a threat key that threatens nothing two. Else a check that leaves
  // few replies is wanted, and every change after builds on a key that cannot be.
  auto unanswered = [&](const Move& m, int enough) {
    int count = isQuietMove(s, m) ? 0 : 2;
    if (count == 0 && enough > 0) {
      const bool threatens = !threatsOf(s, m).empty();
      count = threatKey ? 2 * !threatens : 3 * threatens;
    }
    const MoveScope made(s, kKeyLevel, m);
    // The solver's own test of a reply, which stops at the first mate it finds.
    Forces forces;
    forces.collect(s.board);
    legalMovesInto(s, kBlack, forces, lists->black);
    // A move that leaves Black no reply is no key to want.
    if (lists->black.count == 0) count = std::numeric_limits<int>::max() - 1;
    const MoveList& replies = lists->black;
    for (int i = 1; i <= replies.count && count < enough; ++i) count += !defenceAnswered(s, forces, replies[i]);
    return count;
  };
  for (int i = 0; i <= first.count; ++i) {
    const Move* m = nullptr;
    if (i == 0) {
      for (int k = 1; k <= first.count && preferred != nullptr; ++k)
        if (sameMove(first[k], *preferred)) m = &first[k];
    } else {
      m = &first[i];
    }
    if (m == nullptr || (i > 0 && preferred != nullptr && sameMove(*m, *preferred))) continue;
    const int count = unanswered(*m, fewest);
    if (count < fewest) {
      fewest = count;
      key = *m;
    }
  }
  s.board = start;
  startAtDiagram(s, kWhite);
  return fewest != std::numeric_limits<int>::max();
}

ThemeMen menForGoals(const QualityGoals& goals) {
  ThemeMen men;
  auto place = [&](const ThemeMen& needs) {
    men.blackRookLike = std::max(men.blackRookLike, needs.blackRookLike);
    men.blackBishopLike = std::max(men.blackBishopLike, needs.blackBishopLike);
    men.blackPieces = std::max(men.blackPieces, needs.blackPieces);
    men.whiteLinePieces = std::max(men.whiteLinePieces, needs.whiteLinePieces);
    men.crossing = men.crossing || needs.crossing;
    men.halfPinLine = men.halfPinLine || needs.halfPinLine;
  };
  for (const ThemeRow& row : themeTable())
    if ((goals.themes >> static_cast<int>(row.theme)) & 1) place(row.needs.start);
  for (const MotifRow& row : motifTable())
    if ((goals.themes >> (kMotifGoalShift + static_cast<int>(row.motif))) & 1) place(row.needs.start);
  return men;
}

}  // namespace twomover
