#include "quality/themes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "quality/judgement.h"
#include "quality/phases.h"
#include "quality/play.h"
#include "quality/score.h"
#include "quality/theme_distance.h"
#include "quality/theme_parts.h"

namespace twomover {
namespace {

using quality::between;
using quality::containsId;
using quality::diagonal;
using quality::from;
using quality::MateId;
using quality::movesLikeBishop;
using quality::movesLikeRook;
using quality::Phase;
using quality::PhasePlay;
using quality::stopsAfterTry;
using quality::threatIds;
using quality::to;

bool disjoint(const std::vector<MateId>& a, const std::vector<MateId>& b) {
  for (const MateId& m : a)
    if (std::binary_search(b.begin(), b.end(), m)) return false;
  return true;
}

// Whether one mate can be picked from each of the first `count` sets with all picks
// different (count at most 4).
bool distinctPicks(const std::vector<MateId>* const* sets, int count, int i = 0, const MateId* picked[4] = nullptr) {
  const MateId* none[4] = {};
  if (picked == nullptr) picked = none;
  if (i == count) return true;
  for (const MateId& m : *sets[i]) {
    bool taken = false;
    for (int k = 0; k < i; ++k) taken = taken || *picked[k] == m;
    if (taken) continue;
    picked[i] = &m;
    if (distinctPicks(sets, count, i + 1, picked)) return true;
  }
  return false;
}

// A mate that answers x in phase p and, in another phase q, answers a different move y
// and not x.
bool transferredMate(const PhasePlay& play) {
  const std::size_t n = play.phases.size(), moves = play.moves.size();
  for (std::size_t p = 0; p < n; ++p)
    for (std::size_t x = 0; x < moves; ++x) {
      if (!play.answered(p, x)) continue;
      for (const MateId& mate : *play.mates[p][x])
        for (std::size_t q = 0; q < n; ++q) {
          if (!play.apart(p, q) || play.answers(q, x, mate)) continue;
          for (std::size_t y = 0; y < moves; ++y)
            if (y != x && play.answers(q, y, mate)) return true;
        }
    }
  return false;
}

bool reciprocalChange(const PhasePlay& play) {
  const std::size_t n = play.phases.size(), moves = play.moves.size();
  for (std::size_t p = 0; p < n; ++p)
    for (std::size_t q = p + 1; q < n; ++q) {
      if (!play.apart(p, q)) continue;
      for (std::size_t a = 0; a < moves; ++a)
        for (std::size_t b = a + 1; b < moves; ++b) {
          const MateId *pa = play.only(p, a), *pb = play.only(p, b), *qa = play.only(q, a), *qb = play.only(q, b);
          if (pa && pb && qa && qb && *pa != *pb && *pa == *qb && *pb == *qa) return true;
        }
    }
  return false;
}

bool cyclicChange(const PhasePlay& play) {
  const std::size_t n = play.phases.size(), moves = play.moves.size();
  for (std::size_t p = 0; p < n; ++p)
    for (std::size_t q = 0; q < n; ++q) {
      if (!play.apart(p, q)) continue;
      // a -> A, b -> B, c -> C in p; a -> B, b -> C, c -> A in q.
      for (std::size_t a = 0; a < moves; ++a) {
        const MateId *pa = play.only(p, a), *qa = play.only(q, a);
        if (!pa || !qa || *pa == *qa) continue;
        for (std::size_t b = 0; b < moves; ++b) {
          const MateId *pb = play.only(p, b), *qb = play.only(q, b);
          if (!pb || !qb || *pb != *qa || *qb == *pa || *qb == *pb) continue;
          for (std::size_t c = 0; c < moves; ++c) {
            const MateId *pc = play.only(p, c), *qc = play.only(q, c);
            if (pc && qc && *pc == *qb && *qc == *pa) return true;
          }
        }
      }
    }
  return false;
}

// Two Black moves answered in each of three phases, in each by mates of its own (no
// mate of one phase answers the move in another: changed mates between every two).
bool zagoruiko(const PhasePlay& play) {
  const std::size_t n = play.phases.size(), moves = play.moves.size();
  for (std::size_t p = 0; p < n; ++p)
    for (std::size_t q = p + 1; q < n; ++q)
      for (std::size_t r = q + 1; r < n; ++r) {
        if (!play.apart(p, q) || !play.apart(q, r) || !play.apart(p, r)) continue;
        int changing = 0;
        for (std::size_t x = 0; x < moves && changing < 2; ++x)
          if (play.answered(p, x) && play.answered(q, x) && play.answered(r, x)) {
            const std::vector<MateId>&a = *play.mates[p][x], &b = *play.mates[q][x], &c = *play.mates[r][x];
            changing += disjoint(a, b) && disjoint(b, c) && disjoint(a, c);
          }
        if (changing >= 2) return true;
      }
  return false;
}

// A try threatens A, a Black move x after it stops A, and after the key x is answered
// by A.
bool dombrovskis(const PhasePlay& play) {
  const Phase& key = play.phases.back();
  for (const Phase& p : play.phases) {
    if (p.tryLine == nullptr) continue;
    for (const MateId& a : threatIds(p))
      for (const BlackMoveLine& x : *key.play)
        if (containsId(quality::mateIds(key, x), a) && stopsAfterTry(p, x.move.move, a)) return true;
  }
  return false;
}

// A try threatens A and answers x by B; the key threatens B and answers x by A.
bool leGrand(const PhasePlay& play) {
  const Phase& key = play.phases.back();
  const std::vector<MateId> keyThreats = threatIds(key);
  for (const Phase& p : play.phases) {
    if (p.tryLine == nullptr) continue;
    for (const MateId& a : threatIds(p))
      for (const BlackMoveLine& x : *p.play)
        for (const MateId& b : quality::mateIds(p, x)) {
          if (b == a || !containsId(keyThreats, b)) continue;
          for (const BlackMoveLine& afterKey : *key.play)
            if (sameMove(afterKey.move.move, x.move.move) && containsId(quality::mateIds(key, afterKey), a))
              return true;
        }
  }
  return false;
}

// The key threatens a mate that a threatening try does not.
bool changedThreat(const PhasePlay& play) {
  const std::vector<MateId> keyThreats = threatIds(play.phases.back());
  for (const Phase& p : play.phases) {
    if (p.tryLine == nullptr) continue;
    const std::vector<MateId> tryThreats = threatIds(p);
    if (tryThreats.empty()) continue;
    for (const MateId& t : keyThreats)
      if (!containsId(tryThreats, t)) return true;
  }
  return false;
}

// At least two different threats; after each Black move at most one still mates, and
// each is the one left after some Black move.
bool fleck(const Judgement& j) {
  if (!j.doubleThreat) return false;
  std::vector<bool> aloneSomewhere(j.threats.size(), false);
  for (const BlackMoveLine& line : j.nonDefences) {
    const quality::ThreatsLeft left = quality::threatsLeft(j, line);
    if (left.mating >= 2) return false;
    if (left.mating == 1) aloneSomewhere[left.last] = true;
  }
  return std::all_of(aloneSomewhere.begin(), aloneSomewhere.end(), [](bool alone) { return alone; });
}

// A mate of `line` that interferes with the Black piece on `piece`.
const MateLine* interferenceWith(const BlackMoveLine& line, Square piece) {
  for (const MateLine& mate : line.mates)
    if (mate.motifs.interferesWith(piece)) return &mate;
  return nullptr;
}

// A Black man's random move and its correction: of a piece (knight, bishop, rook,
// queen) a black correction, of a pawn (its promotion choices) a promotion choice.
bool correction(const Judgement& j, const Phase& key, bool ofPawns) {
  for (const auto& [square, lines] : quality::menMoves(j, ofPawns)) {
    if (lines.size() < 3) continue;
    const quality::UsualMate usual = quality::usualMate(key, lines);
    if (!usual.unique || usual.answers < 2) continue;
    if (usual.correctedBy(key, lines) != nullptr) return true;
  }
  return false;
}

bool grimshaw(const Judgement& j, const Phase& key) {
  for (const BlackMoveLine& rookLike : j.defences) {
    if (!movesLikeRook(rookLike.move.move)) continue;
    for (const BlackMoveLine& bishopLike : j.defences) {
      const Move &r = rookLike.move.move, &b = bishopLike.move.move;
      if (!movesLikeBishop(b) || to(b) != to(r) || from(b) == from(r)) continue;
      for (const MateLine& mr : rookLike.mates) {
        if (!mr.motifs.interferesWith(from(b))) continue;
        for (const MateLine& mb : bishopLike.mates)
          if (mb.motifs.interferesWith(from(r)) &&
              quality::mateId(key, mr.mate.move) != quality::mateId(key, mb.mate.move))
            return true;
      }
    }
  }
  return false;
}

// The captures need not be defences: in the usual threat Novotny each capture stops one
// threat and lets the other through, and that mate is what shows the interference.
bool novotny(const Judgement& j) {
  const Square s = to(j.key.move);
  std::vector<const BlackMoveLine*> captures;
  for (const auto* lines : {&j.defences, &j.nonDefences})
    for (const BlackMoveLine& line : *lines)
      if (to(line.move.move) == s) captures.push_back(&line);
  for (const BlackMoveLine* rookLike : captures) {
    const Move& r = rookLike->move.move;
    if (!movesLikeRook(r)) continue;
    for (const BlackMoveLine* bishopLike : captures) {
      const Move& b = bishopLike->move.move;
      if (movesLikeBishop(b) && from(b) != from(r) && interferenceWith(*rookLike, from(b)) &&
          interferenceWith(*bishopLike, from(r)))
        return true;
    }
  }
  return false;
}

// Two Black men X1, X2 on one line between the king and a White line piece P: a
// defence takes each off the line, and a mate of each pins the other by P. After the
// first leaves, the other alone stands between (the self-pin says so); before, both did.
bool halfPin(const Judgement& j, Square king) {
  for (const BlackMoveLine& first : j.defences) {
    const Move& d1 = first.move.move;
    if (d1.mover == -kKing) continue;
    for (const MateLine& m1 : first.mates)
      for (const SelfPin& pin : m1.motifs.selfPins) {
        if (!between(king, pin.pinner, from(d1)) || between(king, pin.pinner, to(d1)) || to(d1) == pin.pinner) continue;
        for (const BlackMoveLine& second : j.defences) {
          const Move& d2 = second.move.move;
          if (from(d2) != pin.pinned || between(king, pin.pinner, to(d2)) || to(d2) == pin.pinner) continue;
          for (const MateLine& m2 : second.mates)
            if (m2.motifs.hasSelfPin(from(d1), pin.pinner)) return true;
        }
      }
  }
  return false;
}

// The four king moves by the steps given, each a defence with its own mate.
bool fourFlights(const Judgement& j, const Phase& key, Square king, const std::array<std::array<int, 2>, 4>& steps) {
  std::vector<std::vector<MateId>> sets;
  for (const auto& step : steps) {
    const BlackMoveLine* flight = nullptr;
    for (const BlackMoveLine& line : j.defences) {
      const Move& d = line.move.move;
      if (d.mover == -kKing && d.toFile == king.file + step[0] && d.toRow == king.row + step[1]) flight = &line;
    }
    if (flight == nullptr) return false;
    sets.push_back(quality::mateIds(key, *flight));
  }
  const std::vector<MateId>* picks[4] = {&sets[0], &sets[1], &sets[2], &sets[3]};
  return distinctPicks(picks, 4);
}

bool showsBlackCorrection(const ThemeFacts& f) { return correction(f.judgement, f.key, false); }
bool showsGrimshaw(const ThemeFacts& f) { return grimshaw(f.judgement, f.key); }
bool showsNovotny(const ThemeFacts& f) { return novotny(f.judgement); }
bool showsHalfPin(const ThemeFacts& f) { return halfPin(f.judgement, f.king); }
bool showsStarFlight(const ThemeFacts& f) { return fourFlights(f.judgement, f.key, f.king, quality::kDiagonalSteps); }
bool showsKingsCross(const ThemeFacts& f) { return fourFlights(f.judgement, f.key, f.king, quality::kOrthogonalSteps); }
bool showsChangedMates(const ThemeFacts& f) { return !f.changedBetween.empty(); }
bool showsTransferredMate(const ThemeFacts& f) { return transferredMate(f.play); }
bool showsReciprocalChange(const ThemeFacts& f) { return reciprocalChange(f.play); }
bool showsZagoruiko(const ThemeFacts& f) { return zagoruiko(f.play); }
bool showsCyclicChange(const ThemeFacts& f) { return cyclicChange(f.play); }
bool showsCompleteBlock(const ThemeFacts& f) {
  return f.judgement.block == BlockKind::kCompleteBlock || f.judgement.block == BlockKind::kMutate;
}
bool showsMutate(const ThemeFacts& f) { return f.judgement.block == BlockKind::kMutate; }
bool showsFleck(const ThemeFacts& f) { return fleck(f.judgement); }
bool showsDombrovskis(const ThemeFacts& f) { return dombrovskis(f.play); }
bool showsLeGrand(const ThemeFacts& f) { return leGrand(f.play); }
bool showsChangedThreat(const ThemeFacts& f) { return changedThreat(f.play); }

using enum ThemeScope;
using enum ScoreTerm;

constexpr MenNeeds kNoMen{};
constexpr MenNeeds kBlackPiece{1, 0, false, "a Black man besides the king", {0, 0, 1, 0, false, false}};
constexpr MenNeeds kRookAndBishop{2, 2, true, "a Black rook (or queen) and a Black bishop (or queen)",
                                  {1, 1, 0, 1, true, false}};
constexpr MenNeeds kHalfPinMen{2, 0, false, "two Black men besides the king", {0, 0, 2, 1, false, true}};
constexpr MenNeeds kTwoWhiteLines{0, 0, false, "", {0, 0, 0, 2, false, false}};

// The one list of themes: everything else reads a theme's names, needs and parts from
// its row. A new theme is a row here, its detector and its distance (theme_distance.cpp),
// and its weight in the score's table.
//   theme, name, words, database keyword, scope, threat play, set play, motifs,
//   among the merits, men, score, detector, distance
constexpr ThemeRow kThemeTable[] = {
    {Theme::kBlackCorrection, "black correction", "black correction", "Black correction", kKeyPlay, false, false,
     false, false, kBlackPiece, kBlackCorrection, showsBlackCorrection, quality::blackCorrectionDistance},
    {Theme::kGrimshaw, "grimshaw", "Grimshaw", "Grimshaw", kKeyPlay, false, false, true, false, kRookAndBishop,
     kGrimshaw, showsGrimshaw, quality::grimshawDistance},
    {Theme::kNovotny, "novotny", "Novotny", "Novotny", kKeyPlay, false, false, true, false, kRookAndBishop, kNovotny,
     showsNovotny, quality::novotnyDistance},
    {Theme::kHalfPin, "half-pin", "half-pin", "Half-pin", kKeyPlay, false, false, true, false, kHalfPinMen, kHalfPin,
     showsHalfPin, quality::halfPinDistance},
    {Theme::kStarFlight, "star flight", "star flight", "King star flight", kKeyPlay, false, false, false, false,
     kNoMen, kStarFlight, showsStarFlight, quality::starFlightDistance},
    // The database has no keyword for it: it stays in the comments with the rest of our words.
    {Theme::kKingsCross, "king's cross", "king's cross", nullptr, kKeyPlay, false, false, false, false, kNoMen,
     kKingsCross, showsKingsCross, quality::kingsCrossDistance},
    // The score weighs changed mates against the set play and against a try apart.
    {Theme::kChangedMates, "changed mates", "changed mates", "Changed mates", kBetweenPhases, false, true, false,
     false, kNoMen, kChangedFromSetPlay, showsChangedMates, quality::changedMatesDistance},
    {Theme::kTransferredMate, "transferred mate", "transferred mate", "Transferred mates", kBetweenPhases, false, true,
     false, false, kNoMen, kTransferredMate, showsTransferredMate, quality::transferredMateDistance},
    {Theme::kReciprocalChange, "reciprocal change", "reciprocal change", "Reciprocal", kBetweenPhases, false, true,
     false, false, kNoMen, kReciprocalChange, showsReciprocalChange, quality::reciprocalChangeDistance},
    {Theme::kZagoruiko, "zagoruiko", "Zagoruiko", "Zagoruiko", kBetweenPhases, false, true, false, false, kNoMen,
     kZagoruiko, showsZagoruiko, quality::zagoruikoDistance},
    {Theme::kCyclicChange, "cyclic change", "cyclic change", "Lacny", kBetweenPhases, false, true, false, false,
     kNoMen, kCyclicChange, showsCyclicChange, quality::cyclicChangeDistance},
    {Theme::kCompleteBlock, "complete block", "complete block", "Block", kKeyPlay, false, true, false, true, kNoMen,
     kCompleteBlock, showsCompleteBlock, quality::completeBlockDistance},
    {Theme::kMutate, "mutate", "mutate", "Mutate", kKeyPlay, false, true, false, true, kNoMen, kMutate, showsMutate,
     quality::mutateDistance},
    {Theme::kFleck, "fleck", "Fleck", "Fleck", kKeyPlay, true, false, false, false, kTwoWhiteLines, kFleck, showsFleck,
     quality::fleckDistance},
    {Theme::kDombrovskis, "dombrovskis", "Dombrovskis", "Dombrovskis", kBetweenPhases, true, false, false, false,
     kTwoWhiteLines, kDombrovskis, showsDombrovskis, quality::dombrovskisDistance},
    {Theme::kLeGrand, "le grand", "Le Grand", "Le Grand", kBetweenPhases, true, false, false, false, kTwoWhiteLines,
     kLeGrand, showsLeGrand, quality::leGrandDistance},
    {Theme::kChangedThreat, "changed threat", "changed threat", nullptr, kBetweenPhases, true, false, false, false,
     kNoMen, kChangedThreat, showsChangedThreat, quality::changedThreatDistance},
};

static_assert(std::size(kThemeTable) == kThemeCount, "kThemeCount counts the rows of the table of themes");
static_assert(inEnumOrder(kThemeTable, &ThemeRow::theme),
              "the table of themes holds one row per theme, in the order of Theme");

// The themes between phases, in the order of Theme, and the phases with changed mates.
PhaseThemes betweenPhases(const Judgement& j, const PhasePlay& play) {
  PhaseThemes found;
  const Phase& key = play.phases.back();
  const std::size_t keyIndex = play.phases.size() - 1;
  std::vector<int> groupsChanged;
  for (std::size_t p = 0; p < keyIndex; ++p)
    for (std::size_t x = 0; x < play.moves.size(); ++x)
      if (play.answered(p, x) && play.answered(keyIndex, x) && disjoint(*play.mates[p][x], *play.mates[keyIndex][x])) {
        // Of tries that stand for one, the first in White's list names the group.
        const int group = play.phases[p].group;
        if (std::find(groupsChanged.begin(), groupsChanged.end(), group) == groupsChanged.end()) {
          groupsChanged.push_back(group);
          found.changedBetween.push_back({play.phases[p].id, key.id});
        }
        break;
      }
  const ThemeFacts facts{j, play, key, Square{}, nullptr, found.changedBetween, false};
  for (const ThemeRow& row : kThemeTable)
    if (row.scope == kBetweenPhases && row.shows(facts)) found.themes.push_back(row.theme);
  return found;
}

}  // namespace

std::span<const ThemeRow> themeTable() { return kThemeTable; }
const ThemeRow& themeRow(Theme theme) { return kThemeTable[static_cast<int>(theme)]; }

const char* themeName(Theme theme) { return themeRow(theme).name; }
const char* themeWords(Theme theme) { return themeRow(theme).words; }

PhaseThemes phaseThemes(const Judgement& j, bool countedTriesOnly) {
  if (!j.sound && !j.playRead) return {};
  return betweenPhases(j, PhasePlay(j, countedTriesOnly));
}

void judgeThemes(Judgement& j, const Board& diagram) {
  j.themes.clear();
  j.changedBetween.clear();
  if (!j.sound && !j.playRead) return;
  const PhasePlay play(j, false);
  PhaseThemes between = betweenPhases(j, play);
  j.changedBetween = std::move(between.changedBetween);
  const Phase& key = play.phases.back();
  Square king;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (diagram[f][r] == -kKing) king = {f, r};

  const ThemeFacts facts{j, play, key, king, &diagram, j.changedBetween, false};
  for (const ThemeRow& row : kThemeTable)
    if (row.scope == kKeyPlay && row.shows(facts)) j.themes.push_back(row.theme);
  j.promotionChoice = correction(j, key, true);
  j.themes.insert(j.themes.end(), between.themes.begin(), between.themes.end());
  std::sort(j.themes.begin(), j.themes.end());
}

namespace {

// Whether `typed` is the lower-case `name` in any case.
bool namedAnyCase(std::string_view typed, std::string_view name) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(typed.begin(), typed.end(), name.begin(), name.end(),
                    [&](char a, char b) { return lower(a) == b; });
}

}  // namespace

std::optional<Theme> themeNamed(std::string_view name) {
  for (const ThemeRow& row : kThemeTable)
    if (namedAnyCase(name, row.name)) return row.theme;
  return std::nullopt;
}

std::optional<Motif> motifNamed(std::string_view name) {
  for (int i = 0; i < kMotifCount; ++i)
    if (namedAnyCase(name, motifName(static_cast<Motif>(i)))) return static_cast<Motif>(i);
  return std::nullopt;
}

std::vector<std::string> themeNames() {
  std::vector<std::string> names;
  for (const ThemeRow& row : kThemeTable) names.emplace_back(row.name);
  return names;
}

}  // namespace twomover
