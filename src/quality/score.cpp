#include "quality/score.h"

#include <algorithm>
#include <string>

#include "quality/judgement.h"
#include "quality/phases.h"

namespace twomover {
namespace {

// Indices into kWeights, in the table's order.
enum Term {
  kPromotionKey,
  kKingKey,
  kCheckingKey,
  kCapturingKey,
  kFlightTakingKey,
  kFlightGivingKey,
  kSacrificeKey,
  kLoneKing,
  kDual,
  kMinorDual,
  kDoubleThreat,
  kNoDefence,
  kVariation,
  kBlackForceVariation,
  kMotifKind,
  kTry,
  kGrimshaw,
  kNovotny,
  kHalfPin,
  kBlackCorrection,
  kReciprocalChange,
  kCyclicChange,
  kZagoruiko,
  kDombrovskis,
  kLeGrand,
  kChangedThreat,
  kFleck,
  kMutate,
  kChangedFromSetPlay,
  kChangedFromTry,
  kTransferredMate,
  kStarFlight,
  kKingsCross,
  kCompleteBlock,
  kModelMate,
  kMiniature,
  kMeredith,
  kTermCount,
};

constexpr ScoreWeight kWeights[kTermCount] = {
    {"promotion key", -15, 1, "the pawn on the seventh rank all but names the key; the weakest kind of key"},
    {"king key", -10, 1, "a king stepping out of danger or into play is an easy first try"},
    {"checking key", -15, 1, "a check is the first move a solver tries, and it leaves Black no choice of defence"},
    {"capturing key", -10, 1, "taking a Black man is an obvious first try, and the man taken stood there for nothing"},
    {"flight-taking key", -10, 1, "takes a square from the Black king: a cramping, obvious idea"},
    {"flight-giving key", 10, 1, "gives the Black king a new square: the most surprising kind of key"},
    {"sacrifice key", 10, 1, "a Black man may take the key piece: an unexpected offer"},
    {"lone king", -15, 1, "a bare Black king offers no play but flights: the thinnest of problems"},
    {"dual (per defence)", -8, 3, "two different mates after one defence blur the play (and cap the score, below)"},
    {"minor dual (per defence)", -3, 3, "mates that differ only in the promoted piece: a small blemish"},
    {"double threat", -6, 1,
     "the key threatens two different mates, so each defence must stop both: a blur unless it shows Fleck"},
    {"no defence", -20, 1, "every Black move lets a threat mate: no variation at all, nothing for the solver after the key"},
    {"variation beyond the first", 3, 5, "each distinct mating answer is more play for the solver"},
    {"Black-force variation", 5, 4,
     "a variation led by a Black man other than the king: real defence, not a king's wandering"},
    {"motif", 4, 4,
     "each kind of self-block, interference, self-pin, unpin, battery mate or cross-check after the key: the "
     "reason a mate follows"},
    {"quiet try (distinct refutation)", 3, 3,
     "a quiet near-solution with a refutation of its own; checks, captures and tries refuted alike say nothing new"},
    {"Grimshaw", 15, 1, "mutual interference of two Black line pieces on one square: a classic"},
    {"Novotny", 15, 1, "the key piece offered where two Black line pieces interfere: a classic"},
    {"half-pin", 12, 1, "two Black men on one line, each move pinning the other: a classic"},
    {"black correction", 15, 1, "a Black man's random move and its correction bring different mates"},
    {"reciprocal change", 12, 1, "two mates change places between two phases"},
    {"cyclic change", 12, 1, "three mates rotate between two phases"},
    {"Zagoruiko", 12, 1, "two Black moves with mates changed in three phases"},
    {"Dombrovskis", 12, 1, "a Black move that stops a try's threat allows that very mate after the key"},
    {"Le Grand", 12, 1, "a threat and a mate change places between a try and the key"},
    {"changed threat", 4, 1, "the key threatens another mate than a try that counts: threat play that changes"},
    {"Fleck", 12, 1,
     "several threats, no Black move letting two of them mate, and each the only one left after some Black move"},
    {"mutate", 10, 1, "a complete block whose key changes mates: the finest kind of block"},
    {"changed mates against the set play", 8, 1, "the key changes the mate of a set-mated Black move"},
    {"changed mates against a try", 4, 2, "a try that counts is answered otherwise: play that changes between phases"},
    {"transferred mate", 4, 1, "a mate passes from one Black move to another between phases"},
    {"star flight", 8, 1, "the four diagonal flights, each with its own mate"},
    {"king's cross", 8, 1, "the four orthogonal flights, each with its own mate"},
    {"complete block", 6, 1, "every Black move already has its mate: the key is a waiting move"},
    {"model mate", 2, 3, "a pure, economical mating picture"},
    {"miniature", 3, 1, "at most seven men: economy of force"},
    {"Meredith", 1, 1, "eight to twelve men: a light setting"},
};

// Whether the theme holds.
bool shows(const Judgement& j, Theme theme) {
  return std::find(j.themes.begin(), j.themes.end(), theme) != j.themes.end();
}

// A threat problem whose every Black move lets a threat mate: no variation at all. (A
// block problem's Black moves are all defences.)
bool noDefence(const Judgement& j) { return j.anyKey && j.defences.empty(); }

// Distinct mate sets among the defences of Black men other than the king.
std::int32_t blackForceVariations(const Judgement& j) {
  std::vector<std::vector<std::string>> distinct;
  for (const BlackMoveLine& line : j.defences) {
    if (line.move.move.mover == -kKing) continue;
    std::vector<std::string> mates;
    for (const MateLine& mate : line.mates) mates.push_back(mate.mate.coordinates);
    std::sort(mates.begin(), mates.end());
    if (std::find(distinct.begin(), distinct.end(), mates) == distinct.end()) distinct.push_back(mates);
  }
  return static_cast<std::int32_t>(distinct.size());
}

// The kinds of motif (the flight move apart: king moves are counted as variations) in
// the play after the key.
std::int32_t motifKinds(const Judgement& j) {
  std::uint8_t seen = 0;
  for (const BlackMoveLine& line : j.defences)
    for (const MateLine& mate : line.mates) seen = static_cast<std::uint8_t>(seen | mate.motifs.bits);
  seen = static_cast<std::uint8_t>(seen & ~(1u << static_cast<int>(Motif::kFlightMove)));
  std::int32_t kinds = 0;
  for (; seen != 0; seen = static_cast<std::uint8_t>(seen & (seen - 1))) ++kinds;
  return kinds;
}

std::int32_t counted(Term term, std::int32_t occurrences) {
  const ScoreWeight& w = kWeights[term];
  return w.points * std::min(occurrences, w.countedUpTo);
}

std::string countedWord(std::int32_t n, const std::string& one, const std::string& many) {
  return n == 1 ? one : std::to_string(n) + " " + many;
}

// The merits that carry a count, in one and in many; the plural names the kind.
struct CountedMerit {
  const char* one;
  const char* many;
};
enum CountedMeritName { kVariations, kTries, kChangedMates, kModelMates, kCountedMeritCount };
constexpr CountedMerit kCountedMerits[kCountedMeritCount] = {
    {"variation", "variations"},
    {"try", "tries"},
    {"changed mate", "changed mates"},
    {"model mate", "model mates"},
};

std::string countedMerit(CountedMeritName name, std::int32_t n) {
  return countedWord(n, kCountedMerits[name].one, kCountedMerits[name].many);
}

std::int32_t rawScore(const Judgement& j) {
  // Changed play counts only against the phases of tries that count themselves: a
  // check, a capture or one more try with the same refutation shows nothing new.
  const PhaseThemes between = phaseThemes(j, true);
  auto showsBetween = [&](Theme theme) {
    return std::find(between.themes.begin(), between.themes.end(), theme) != between.themes.end();
  };
  std::int32_t raw = kRawBase;
  raw += counted(kPromotionKey, j.promotionKey);
  raw += counted(kKingKey, j.kingKey);
  raw += counted(kFlightTakingKey, j.flightTakingKey);
  raw += counted(kFlightGivingKey, j.flightGivingKey);
  raw += counted(kSacrificeKey, j.sacrificeKey);
  raw += counted(kLoneKing, j.loneKing());
  raw += counted(kCheckingKey, j.checkingKey);
  raw += counted(kCapturingKey, j.capturingKey);
  raw += counted(kDoubleThreat, j.doubleThreat && !shows(j, Theme::kFleck));
  raw += counted(kNoDefence, noDefence(j));
  raw += counted(kDual, j.duals);
  raw += counted(kMinorDual, j.minorDuals);
  raw += counted(kVariation, std::max(0, j.variations - 1));
  raw += counted(kBlackForceVariation, blackForceVariations(j));
  raw += counted(kMotifKind, motifKinds(j));
  raw += counted(kTry, countedTries(j));
  raw += counted(kGrimshaw, shows(j, Theme::kGrimshaw));
  raw += counted(kNovotny, shows(j, Theme::kNovotny));
  raw += counted(kHalfPin, shows(j, Theme::kHalfPin));
  raw += counted(kBlackCorrection, shows(j, Theme::kBlackCorrection));
  raw += counted(kMutate, shows(j, Theme::kMutate));
  // Changed play between phases is one idea however many ways it shows: capped.
  std::int32_t setPlayChanges = 0, tryChanges = 0;
  for (const auto& [phase, key] : between.changedBetween) (phase == quality::kSetPlayName ? setPlayChanges : tryChanges) += 1;
  const std::int32_t changedPlay =
      counted(kReciprocalChange, showsBetween(Theme::kReciprocalChange)) +
      counted(kCyclicChange, showsBetween(Theme::kCyclicChange)) + counted(kZagoruiko, showsBetween(Theme::kZagoruiko)) +
      counted(kChangedFromSetPlay, setPlayChanges) + counted(kChangedFromTry, tryChanges) +
      counted(kTransferredMate, showsBetween(Theme::kTransferredMate)) +
      counted(kDombrovskis, showsBetween(Theme::kDombrovskis)) + counted(kLeGrand, showsBetween(Theme::kLeGrand)) +
      counted(kChangedThreat, showsBetween(Theme::kChangedThreat));
  raw += std::min(changedPlay, kChangedPlayCap);
  raw += counted(kFleck, shows(j, Theme::kFleck));
  raw += counted(kStarFlight, shows(j, Theme::kStarFlight));
  raw += counted(kKingsCross, shows(j, Theme::kKingsCross));
  raw += counted(kCompleteBlock, shows(j, Theme::kCompleteBlock) && !shows(j, Theme::kMutate));
  raw += counted(kModelMate, j.modelMates);
  raw += counted(kMiniature, j.miniature());
  raw += counted(kMeredith, j.meredith());
  return std::clamp(raw, 0, 100);
}

}  // namespace

std::span<const ScoreWeight> scoreWeights() { return kWeights; }

std::int32_t countedTries(const Judgement& j) { return quality::countedTryCount(j); }

std::int32_t problemScore(const Judgement& j) {
  if (!j.sound) return 0;
  // Dual-free problems take the upper band and problems with a dual the lower one, so
  // that a dual ranks a problem below every dual-free one; within a band the order of
  // the raw sum stands.
  const std::int32_t raw = rawScore(j);
  if (j.duals > 0) return kDualBandBottom + raw * (kDualBandTop - kDualBandBottom) / 100;
  return kDualFreeBandBottom + raw * (100 - kDualFreeBandBottom) / 100;
}

void describeMeritsAndFlaws(Judgement& j) {
  j.merits.clear();
  j.flaws.clear();
  if (!j.sound) return;
  if (j.flightGivingKey) j.merits.push_back("flight-giving key");
  if (j.sacrificeKey) j.merits.push_back("sacrifice key");
  if (j.block == BlockKind::kMutate || j.block == BlockKind::kCompleteBlock) j.merits.push_back(blockKindName(j.block));
  if (j.duals == 0 && j.minorDuals == 0) j.merits.push_back("dual-free");
  if (j.variations > 1) j.merits.push_back(countedMerit(kVariations, j.variations));
  if (const std::int32_t tries = countedTries(j); tries > 0) j.merits.push_back(countedMerit(kTries, tries));
  if (j.changedMates > 0) j.merits.push_back(countedMerit(kChangedMates, j.changedMates));
  if (j.modelMates > 0) j.merits.push_back(countedMerit(kModelMates, j.modelMates));
  if (j.miniature()) j.merits.push_back("miniature");
  if (j.meredith()) j.merits.push_back("Meredith");

  if (j.checkingKey) j.flaws.push_back("checking key");
  if (j.capturingKey) j.flaws.push_back("capturing key");
  if (j.promotionKey) j.flaws.push_back("promotion key");
  if (j.kingKey) j.flaws.push_back("king key");
  if (j.flightTakingKey) j.flaws.push_back("flight-taking key");
  if (j.doubleThreat && std::find(j.themes.begin(), j.themes.end(), Theme::kFleck) == j.themes.end())
    j.flaws.push_back("double threat");
  if (noDefence(j)) j.flaws.push_back("no defence");
  if (j.loneKing()) j.flaws.push_back("lone king");
  if (j.duals > 0) j.flaws.push_back(countedWord(j.duals, "dual", "duals"));
  if (j.minorDuals > 0) j.flaws.push_back(countedWord(j.minorDuals, "minor dual", "minor duals"));
}

std::string meritKind(std::string_view merit) {
  const std::size_t space = merit.find(' ');
  const std::string_view count = merit.substr(0, space == std::string_view::npos ? 0 : space);
  const bool counted =
      !count.empty() && std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
  for (const CountedMerit& m : kCountedMerits)
    if (merit == m.one || (counted && merit.substr(space + 1) == m.many)) return m.many;
  return std::string(merit);
}

}  // namespace twomover
