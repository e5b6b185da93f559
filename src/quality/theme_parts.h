#pragma once
// The pieces of the play that the themes and the distances to them both read: all
// phases on one index of Black moves, the threats of a phase, how a Black move moves,
// and lines between squares. Internal to src/quality.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "quality/judgement.h"
#include "quality/phases.h"
#include "quality/play.h"
#include "rules/attacks.h"
#include "quality/theme_distance.h"

namespace twomover::quality {

// The play of all phases on one index of Black moves: mates[p][x] holds the distinct
// mates of Black move x in phase p, and nothing when x is not a legal move there.
struct PhasePlay {
  std::vector<Phase> phases;
  std::vector<Move> moves;  // every Black move of any phase
  std::vector<std::vector<std::optional<std::vector<MateId>>>> mates;

  PhasePlay(const Judgement& j, bool countedTriesOnly) : phases(phasesOf(j, countedTriesOnly)) {
    std::map<std::int64_t, std::size_t> index;
    for (const Phase& phase : phases)
      for (const BlackMoveLine& line : *phase.play)
        if (index.emplace(moveOrder(line.move.move), moves.size()).second) moves.push_back(line.move.move);
    mates.assign(phases.size(), std::vector<std::optional<std::vector<MateId>>>(moves.size()));
    for (std::size_t p = 0; p < phases.size(); ++p)
      for (const BlackMoveLine& line : *phases[p].play)
        mates[p][index.at(moveOrder(line.move.move))] = mateIds(phases[p], line);
  }

  // Whether phases p and q are two phases, not two tries that stand for one.
  bool apart(std::size_t p, std::size_t q) const { return phases[p].group != phases[q].group; }

  bool answered(std::size_t p, std::size_t x) const { return mates[p][x] && !mates[p][x]->empty(); }
  bool answers(std::size_t p, std::size_t x, const MateId& mate) const {
    return mates[p][x] && std::binary_search(mates[p][x]->begin(), mates[p][x]->end(), mate);
  }
  // The mate of x in phase p when it is the only one (x -> X).
  const MateId* only(std::size_t p, std::size_t x) const {
    return mates[p][x] && mates[p][x]->size() == 1 ? &mates[p][x]->front() : nullptr;
  }
};

// The threats of a phase as "the same mate" sees them.
inline std::vector<MateId> threatIds(const Phase& phase) {
  std::vector<MateId> ids;
  if (phase.threats != nullptr)
    for (const MoveFact& t : *phase.threats) ids.push_back(mateId(phase, t.move));
  return ids;
}

inline bool containsId(const std::vector<MateId>& ids, const MateId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The play of a Black move in a phase, whether a variation or a move the threat
// still mates after; null when the move is not legal there or is a try's refutation.
inline const BlackMoveLine* lineOf(const Phase& phase, const Move& x) {
  for (const BlackMoveLine& line : *phase.play)
    if (sameMove(line.move.move, x)) return &line;
  if (phase.tryLine != nullptr)
    for (const BlackMoveLine& line : phase.tryLine->nonDefences)
      if (sameMove(line.move.move, x)) return &line;
  return nullptr;
}

// After the try of phase p, the Black move x is legal and the threat `threat` (an id
// of that phase) does not mate after it.
inline bool stopsAfterTry(const Phase& p, const Move& x, const MateId& threat) {
  if (sameMove(p.tryLine->refutation.move, x)) return true;
  const BlackMoveLine* line = lineOf(p, x);
  return line != nullptr && !containsId(mateIds(p, *line), threat);
}

inline bool orthogonal(const Move& m) { return m.fromFile == m.toFile || m.fromRow == m.toRow; }
inline bool diagonal(const Move& m) { return m.fromFile - m.toFile == m.fromRow - m.toRow || m.fromFile - m.toFile == m.toRow - m.fromRow; }
inline bool movesLikeRook(const Move& m) { return (m.mover == -kRook || m.mover == -kQueen) && orthogonal(m); }
inline bool movesLikeBishop(const Move& m) { return (m.mover == -kBishop || m.mover == -kQueen) && diagonal(m); }
inline Square from(const Move& m) { return {m.fromFile, m.fromRow}; }
inline Square to(const Move& m) { return {m.toFile, m.toRow}; }

// Whether q lies strictly between a and b on one rank, file or diagonal.
inline bool between(Square a, Square b, Square q) {
  if (!onBoard(a.file, a.row) || !onBoard(b.file, b.row) || !onBoard(q.file, q.row)) return false;
  return (kBetween.of[squareOf(a.file, a.row)][squareOf(b.file, b.row)] & bitOf(q.file, q.row)) != 0;
}

// The defences after the key by each Black knight, bishop, rook or queen (or, with
// `ofPawns`, by each Black pawn), by the square it moves from.
inline std::map<std::pair<int, int>, std::vector<const BlackMoveLine*>> menMoves(const Judgement& j, bool ofPawns) {
  std::map<std::pair<int, int>, std::vector<const BlackMoveLine*>> byMan;
  for (const BlackMoveLine& line : j.defences) {
    const PieceCode man = typeOf(line.move.move.mover);
    if (man != kKing && (man == kPawn) == ofPawns)
      byMan[{line.move.move.fromFile, line.move.move.fromRow}].push_back(&line);
  }
  return byMan;
}

// The mate that answers the most of one man's moves, how many it answers, and whether
// no other answers as many.
struct UsualMate {
  MateId mate;
  int answers = 0;
  bool unique = false;
  // A move of the man answered, but not by the usual mate: the correction.
  const BlackMoveLine* correctedBy(const Phase& key, const std::vector<const BlackMoveLine*>& lines) const {
    for (const BlackMoveLine* line : lines) {
      const std::vector<MateId> mates = mateIds(key, *line);
      if (!mates.empty() && !std::binary_search(mates.begin(), mates.end(), mate)) return line;
    }
    return nullptr;
  }
};

inline UsualMate usualMate(const Phase& key, const std::vector<const BlackMoveLine*>& lines) {
  std::map<MateId, int> answered;
  for (const BlackMoveLine* line : lines)
    for (const MateId& mate : mateIds(key, *line)) ++answered[mate];
  UsualMate usual;
  int howMany = 0;
  for (const auto& [mate, count] : answered) {
    if (count > usual.answers) usual.answers = count, howMany = 0, usual.mate = mate;
    howMany += count == usual.answers;
  }
  usual.unique = howMany == 1;
  return usual;
}

// After a Black move the threats still mate after: how many of the judgement's threats
// mate, and the last of them (an index into judgement.threats).
struct ThreatsLeft {
  int mating = 0;
  std::size_t last = 0;
};
inline ThreatsLeft threatsLeft(const Judgement& j, const BlackMoveLine& line) {
  ThreatsLeft left;
  for (std::size_t t = 0; t < j.threats.size(); ++t)
    for (const MateLine& mate : line.mates)
      if (sameMove(mate.mate.move, j.threats[t].move)) {
        ++left.mating;
        left.last = t;
        break;
      }
  return left;
}

// The king's four diagonal steps (a star flight) and four orthogonal ones (a king's cross).
inline constexpr std::array<std::array<int, 2>, 4> kDiagonalSteps{{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
inline constexpr std::array<std::array<int, 2>, 4> kOrthogonalSteps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

// The distances to each theme (theme_distance.cpp), as the table of themes names them.
ThemeDistance blackCorrectionDistance(const ThemeFacts& facts);
ThemeDistance grimshawDistance(const ThemeFacts& facts);
ThemeDistance novotnyDistance(const ThemeFacts& facts);
ThemeDistance halfPinDistance(const ThemeFacts& facts);
ThemeDistance starFlightDistance(const ThemeFacts& facts);
ThemeDistance kingsCrossDistance(const ThemeFacts& facts);
ThemeDistance changedMatesDistance(const ThemeFacts& facts);
ThemeDistance transferredMateDistance(const ThemeFacts& facts);
ThemeDistance reciprocalChangeDistance(const ThemeFacts& facts);
ThemeDistance zagoruikoDistance(const ThemeFacts& facts);
ThemeDistance cyclicChangeDistance(const ThemeFacts& facts);
ThemeDistance completeBlockDistance(const ThemeFacts& facts);
ThemeDistance mutateDistance(const ThemeFacts& facts);
ThemeDistance fleckDistance(const ThemeFacts& facts);
ThemeDistance dombrovskisDistance(const ThemeFacts& facts);
ThemeDistance leGrandDistance(const ThemeFacts& facts);
ThemeDistance changedThreatDistance(const ThemeFacts& facts);

}  // namespace twomover::quality

namespace twomover {

// What a theme's detector and its distance read: the judgement, all its phases on one
// index of Black moves, the key's phase, the Black king, and the phases with changed
// mates. The diagram and whether the judgement names the theme only for a distance.
struct ThemeFacts {
  const Judgement& judgement;
  const quality::PhasePlay& play;
  const quality::Phase& key;
  Square king;
  const Board* diagram;
  const std::vector<std::array<PhaseId, 2>>& changedBetween;
  bool shown;
};

}  // namespace twomover
