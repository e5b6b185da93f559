#include "quality/score.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "quality/judgement.h"
#include "quality/phases.h"

namespace twomover {
namespace {

using enum ScoreTerm;
constexpr int kTermCount = static_cast<int>(ScoreTerm::kCount);

// A theme's row names no term: the theme's words are its term (the table of themes).
constexpr ScoreWeight kWeights[kTermCount] = {
    {"promotion key", -12, 1, "the pawn on the seventh rank all but names the key; the weakest kind of key"},
    {"king key", -10, 1, "a king stepping out of danger or into play is an easy first try"},
    {"checking key", -15, 1, "a check is the first move a solver tries, and it leaves Black no choice of defence"},
    {"capturing key", -10, 1, "taking a Black man is an obvious first try, and the man taken stood there for nothing"},
    {"flight-taking key", -6, 1, "takes a square from the Black king: a cramping, obvious idea"},
    {"key that only takes flights", -6, 1,
     "takes flights, gives none and brings no new or changed mate: the key does nothing else (on top of the above)"},
    {"flight-giving key", 8, 1, "gives the Black king a new square: the most surprising kind of key"},
    {"sacrifice key", 10, 1, "a Black man may take the key piece: an unexpected offer"},
    {"lone king (in effect)", -12, 1,
     "a bare Black king, or one whose men are all frozen, offers no play but flights (and caps the score, below)"},
    {"no Black force", -12, 1,
     "Black men besides the king, but no mate follows a move of one: the play is the king's alone (and caps the score)"},
    {"dead wood", -8, 1,
     "a man, or two, can be taken off with the play kept whole (beyond frozen Black men, weighed as a lone king in "
     "effect): no man may stand idle (and caps the score, below)"},
    {"White man idle after the key", -5, 2,
     "a White man that only the set play or a try needs: taken off, the key and its whole play stay; force spent on "
     "the tries"},
    {"dual (per defence)", -8, 3, "two different mates after one defence blur the play (in a main line they drop the score to the lower band, below)"},
    {"minor dual (per defence)", -2, 3, "mates that differ only in the promoted piece: a small blemish"},
    {"double threat", -6, 1,
     "the key threatens two different mates, so each defence must stop both: a blur unless it shows Fleck"},
    {"no defence", -20, 1, "every Black move lets a threat mate: no variation at all, nothing for the solver after the key"},
    {"repeated mate", -6, 3, "one mate answering moves of several Black men: problemists count mates, not defences"},
    {"one mate for every defence", -8, 1, "every defence met alike: whatever Black plays, nothing happens"},
    {"two mates for three defences or more", -6, 1,
     "the play after the key comes down to two mating pictures however Black defends: a thin problem"},
    {"White man beyond the play", -3, 3,
     "each White man besides the king beyond one more than the distinct mates after the key: heavy force for little "
     "play"},
    {"Black-force mate", 5, 5,
     "each distinct mate after moves of Black men other than the king: real defence, not a king's wandering"},
    {"piece-defence mate", 2, 3, "each distinct mate after a knight's, bishop's, rook's or queen's defence: pieces defend with lines"},
    {"line effect", 6, 4,
     "each kind of self-block, interference, self-pin, unpin of White or cross-check after a defence by a man other "
     "than the king: the reason a mate follows"},
    {"battery mate", 3, 1, "a mate opened from a battery: play between the White men"},
    {"variation beyond the first", 4, 5, "each distinct mating answer is more play for the solver"},
    {"counted try", 1, 3,
     "a quiet try refuted by a man other than the king, or changing a mate of the key, each refutation once; tries a "
     "king move refutes with nothing changed show nothing"},
    {nullptr, 15, 1, "mutual interference of two Black line pieces on one square: a classic"},
    {nullptr, 15, 1, "the key piece offered where two Black line pieces interfere: a classic"},
    {nullptr, 12, 1, "two Black men on one line, each move pinning the other: a classic"},
    {nullptr, 12, 1, "a Black piece's random move and its correction bring different mates"},
    {"promotion choice", 3, 1, "a pawn's promotions answered by different mates: a lesser thing than a piece's correction"},
    {nullptr, 12, 1, "two mates change places between two phases"},
    {nullptr, 12, 1, "three mates rotate between two phases"},
    {nullptr, 12, 1, "two Black moves with mates changed in three phases"},
    {nullptr, 12, 1, "a Black move that stops a try's threat allows that very mate after the key"},
    {nullptr, 12, 1, "a threat and a mate change places between a try and the key"},
    {nullptr, 4, 1, "the key threatens another mate than a try that counts: threat play that changes"},
    {nullptr, 12, 1,
     "several threats, no Black move letting two of them mate, and each the only one left after some Black move"},
    {nullptr, 10, 1, "a complete block whose key changes mates: the finest kind of block"},
    {"changed mates against the set play", 8, 1, "the key changes the mate of a set-mated Black move"},
    {"changed mates against a try", 5, 2, "a try that counts is answered otherwise: play that changes between phases"},
    {nullptr, 3, 1, "a mate passes from one Black move to another between phases"},
    {nullptr, 8, 1, "the four diagonal flights, each with its own mate"},
    {nullptr, 8, 1, "the four orthogonal flights, each with its own mate"},
    {nullptr, 5, 1, "every Black move already has its mate: the key is a waiting move"},
    {"model mate", 1, 3, "a pure, economical mating picture"},
    {"miniature", 2, 1, "at most seven men: economy of force"},
    {"Meredith", 1, 1, "eight to twelve men: a light setting"},
};

// Whether the theme holds.
bool shows(const Judgement& j, Theme theme) {
  return std::find(j.themes.begin(), j.themes.end(), theme) != j.themes.end();
}

// A threat problem whose every Black move lets a threat mate: no variation at all. (A
// block problem's Black moves are all defences.)
bool noDefence(const Judgement& j) { return j.threatPlay() && j.defences.empty(); }

// The kinds of line effect (self-block, interference, self-pin, unpin, cross-check)
// after defences by Black men other than the king, and whether any mate is a battery
// mate.
struct PlayEffects {
  std::int32_t lineEffects = 0;
  bool batteryMate = false;
};

PlayEffects playEffects(const Judgement& j) {
  std::uint8_t seen = 0;
  PlayEffects effects;
  for (const BlackMoveLine& line : j.defences)
    for (const MateLine& mate : line.mates) {
      effects.batteryMate = effects.batteryMate || mate.motifs.has(Motif::kBatteryMate);
      if (line.move.move.mover != -kKing) seen = static_cast<std::uint8_t>(seen | mate.motifs.bits);
    }
  for (Motif m : {Motif::kSelfBlock, Motif::kInterference, Motif::kSelfPin, Motif::kUnpin, Motif::kCrossCheck})
    effects.lineEffects += (seen >> static_cast<int>(m)) & 1u;
  return effects;
}

// A dual in a by-line only: the one dualled defence is a Black pawn's promotion to a
// rook, bishop or knight. A judge forgives it where a dual in a main line disqualifies.
bool onlyByPlayDual(const Judgement& j) {
  std::int32_t dualled = 0;
  bool underpromotion = false;
  for (const BlackMoveLine& line : j.defences) {
    if (!line.dual) continue;
    ++dualled;
    const Move& d = line.move.move;
    const PieceCode placed = typeOf(d.placed);
    underpromotion = d.mover == -kPawn && (placed == kRook || placed == kBishop || placed == kKnight);
  }
  return dualled == 1 && underpromotion;
}

bool hasDeadWood(const Judgement& j) { return j.deadWoodJudged && !j.deadWood.empty(); }

// Dead wood beyond the frozen Black men, which the lone king in effect already weighs:
// a White man, or a Black one that moves, that does nothing.
bool idleMen(const Judgement& j) {
  const auto frozen = [&](const DeadMan& man) {
    return std::find(j.frozenMen.begin(), j.frozenMen.end(), man.square) != j.frozenMen.end();
  };
  for (const DeadMan& man : j.deadWood.singles)
    if (!frozen(man)) return true;
  for (const auto& pair : j.deadWood.pairs)
    if (!frozen(pair[0]) && !frozen(pair[1])) return true;
  return false;
}

// Black offers nothing but flights: a lone king (in effect), or no mate after a move
// of another man.
bool noBlackForce(const Judgement& j) { return !j.loneKingInEffect() && j.blackForceMates == 0; }

std::int32_t counted(ScoreTerm term, std::int32_t occurrences) {
  const ScoreWeight& w = kWeights[static_cast<int>(term)];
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
enum CountedMeritName { kVariations, kTries, kChangedMates, kModelMates, kPieceDefences, kCountedMeritCount };
constexpr CountedMerit kCountedMerits[kCountedMeritCount] = {
    {"variation", "variations"},         {"try", "tries"},
    {"changed mate", "changed mates"},   {"model mate", "model mates"},
    {"piece defence", "piece defences"},
};

std::string countedMerit(CountedMeritName name, std::int32_t n) {
  return countedWord(n, kCountedMerits[name].one, kCountedMerits[name].many);
}

std::int32_t rawScore(const Judgement& j) {
  // Changed play counts only against the phases of tries that count themselves: a
  // check, a capture or a try a king move refutes with nothing changed shows nothing.
  const PhaseThemes between = phaseThemes(j, true);
  auto showsBetween = [&](Theme theme) {
    return std::find(between.themes.begin(), between.themes.end(), theme) != between.themes.end();
  };
  const PlayEffects effects = playEffects(j);
  std::int32_t raw = kRawBase;
  raw += counted(kPromotionKey, j.promotionKey);
  raw += counted(kKingKey, j.kingKey);
  raw += counted(kFlightTakingKey, j.flightTakingKey);
  raw += counted(kOnlyTakesFlights, j.keyOnlyTakesFlights);
  raw += counted(kFlightGivingKey, j.flightGivingKey);
  raw += counted(kSacrificeKey, j.sacrificeKey);
  raw += counted(kLoneKing, j.loneKingInEffect());
  raw += counted(kNoBlackForce, noBlackForce(j));
  raw += counted(kDeadWood, hasDeadWood(j) && idleMen(j));
  raw += counted(kIdleAfterKey, static_cast<std::int32_t>(j.deadWood.idleAfterKey.size()));
  raw += counted(kCheckingKey, j.checkingKey);
  raw += counted(kCapturingKey, j.capturingKey);
  raw += counted(kDoubleThreat, j.doubleThreat && !shows(j, Theme::kFleck));
  raw += counted(kNoDefence, noDefence(j));
  raw += counted(kDual, j.duals);
  raw += counted(kMinorDual, j.minorDuals);
  raw += counted(kRepeatedMate, j.repeatedMates);
  raw += counted(kOneMate, j.variations == 1 && j.defences.size() > 1);
  raw += counted(kTwoMates, j.variations == 2 && j.defences.size() > 2);
  raw += counted(kHeavyWhite, std::max(0, (j.whiteMen - 1) - (j.variations + 1)));
  raw += counted(kBlackForceMate, j.blackForceMates);
  raw += counted(kPieceDefenceMate, j.pieceForceMates);
  raw += counted(kLineEffect, effects.lineEffects);
  raw += counted(kBatteryMate, effects.batteryMate);
  raw += counted(kVariation, std::max(0, j.variations - 1));
  raw += counted(kTry, countedTries(j));
  raw += counted(kPromotionChoice, j.promotionChoice);
  // Changed play between phases is one idea however many ways it shows: capped.
  std::int32_t changedPlay = 0;
  for (const ThemeRow& row : themeTable()) {
    if (row.theme == Theme::kChangedMates) {
      // Against the set play and against a try apart, once a phase.
      std::int32_t setPlayChanges = 0, tryChanges = 0;
      for (const auto& [phase, key] : between.changedBetween)
        (phase.kind == PhaseKind::kSetPlay ? setPlayChanges : tryChanges) += 1;
      changedPlay += counted(kChangedFromSetPlay, setPlayChanges) + counted(kChangedFromTry, tryChanges);
    } else if (row.scope == ThemeScope::kBetweenPhases) {
      changedPlay += counted(row.score, showsBetween(row.theme));
    } else if (row.theme == Theme::kCompleteBlock) {
      // A mutate is the finer complete block: weighed as that alone.
      raw += counted(row.score, shows(j, Theme::kCompleteBlock) && !shows(j, Theme::kMutate));
    } else {
      raw += counted(row.score, shows(j, row.theme));
    }
  }
  raw += std::min(changedPlay, kChangedPlayCap);
  raw += counted(kModelMate, j.modelMates);
  raw += counted(kMiniature, j.miniature());
  raw += counted(kMeredith, j.meredith());
  return std::clamp(raw, 0, 100);
}

}  // namespace

std::span<const ScoreWeight> scoreWeights() {
  static const std::array<ScoreWeight, kTermCount> weights = [] {
    std::array<ScoreWeight, kTermCount> named{};
    std::copy(std::begin(kWeights), std::end(kWeights), named.begin());
    for (const ThemeRow& row : themeTable())
      if (named[static_cast<int>(row.score)].term == nullptr) named[static_cast<int>(row.score)].term = row.words;
    return named;
  }();
  return weights;
}

std::int32_t countedTries(const Judgement& j) { return quality::countedTryCount(j); }

std::int32_t problemScore(const Judgement& j) {
  if (!j.sound) return 0;
  // Dual-free problems take the upper band and problems with a dual the lower one, so
  // that a dual ranks a problem below every dual-free one; within a band the order of
  // the raw sum stands.
  const std::int32_t raw = rawScore(j);
  const bool byPlayDual = j.duals > 0 && onlyByPlayDual(j);
  if (j.duals > 0 && !byPlayDual) return kDualBandBottom + raw * (kDualBandTop - kDualBandBottom) / 100;
  const std::int32_t score = kDualFreeBandBottom + raw * (100 - kDualFreeBandBottom) / 100;
  // Content first: without Black force or with dead wood no count of things lifts a
  // problem above the thin ones' ceiling.
  // A dual after an underpromotion alone is a blemish that keeps it there too.
  if (byPlayDual || hasDeadWood(j) || j.loneKingInEffect() || j.blackForceMates == 0)
    return std::min(score, kThinCeiling);
  return score;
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
  if (j.pieceDefences > 0) j.merits.push_back(countedMerit(kPieceDefences, j.pieceDefences));
  if (j.promotionChoice) j.merits.push_back("promotion choice");
  if (j.miniature()) j.merits.push_back("miniature");
  if (j.meredith()) j.merits.push_back("Meredith");

  if (j.checkingKey) j.flaws.push_back("checking key");
  if (j.capturingKey) j.flaws.push_back("capturing key");
  if (j.promotionKey) j.flaws.push_back("promotion key");
  if (j.kingKey) j.flaws.push_back("king key");
  if (j.flightTakingKey) j.flaws.push_back("flight-taking key");
  if (j.keyOnlyTakesFlights) j.flaws.push_back("key only takes flights");
  if (j.deadWoodJudged && !j.deadWood.empty()) j.flaws.push_back("dead wood");
  if (const auto idle = static_cast<std::int32_t>(j.deadWood.idleAfterKey.size()); idle > 0)
    j.flaws.push_back(countedWord(idle, "man idle after the key", "men idle after the key"));
  if (j.doubleThreat && std::find(j.themes.begin(), j.themes.end(), Theme::kFleck) == j.themes.end())
    j.flaws.push_back("double threat");
  if (noDefence(j)) j.flaws.push_back("no defence");
  if (j.loneKing()) j.flaws.push_back("lone king");
  if (!j.frozenMen.empty())
    j.flaws.push_back(countedWord(static_cast<std::int32_t>(j.frozenMen.size()), "frozen man", "frozen men"));
  if (!j.loneKing() && j.loneKingInEffect()) j.flaws.push_back("lone king in effect");
  if (!j.loneKingInEffect() && j.blackForceMates == 0) j.flaws.push_back("no Black force");
  if (j.repeatedMates > 0) j.flaws.push_back(countedWord(j.repeatedMates, "repeated mate", "repeated mates"));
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
