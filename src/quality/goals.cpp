#include "quality/goals.h"

#include <algorithm>
#include <optional>

namespace twomover {
namespace {

std::int32_t shortBy(std::int64_t have, std::int64_t want) {
  return have >= want ? 0 : static_cast<std::int32_t>(want - have);
}

// Far beyond any real shortfall: not sound is worse than missing every goal.
constexpr std::int32_t kNotSound = 1000;

// Rows whose steps the judgement and the play after the key both tell, written once
// for either.
template <typename Play>
std::int32_t dualSteps(const QualityGoals&, const Play& p) {
  return p.duals;
}
template <typename Play>
std::int32_t promotionSteps(const QualityGoals&, const Play& p) {
  return p.promotionKey;
}
template <typename Play>
std::int32_t kingKeySteps(const QualityGoals&, const Play& p) {
  return p.kingKey;
}
template <typename Play>
std::int32_t variationSteps(const QualityGoals& g, const Play& p) {
  return shortBy(p.variations, g.minVariations);
}
std::int32_t menOver7(std::int32_t men) { return men > 7 ? men - 7 : 0; }

bool wantsTheme(const QualityGoals& g, int theme) { return (g.themes >> theme) & 1; }
bool wantsMotif(const QualityGoals& g, int motif) { return (g.themes >> (kMotifGoalShift + motif)) & 1; }

bool showsMotif(const Judgement& j, Motif motif) {
  for (const BlackMoveLine& line : j.defences)
    for (const MateLine& mate : line.mates)
      if (mate.motifs.has(motif)) return true;
  return false;
}

// One step for each theme missing, one for each motif no (defence, mate) pair shows.
std::int32_t themeSteps(const QualityGoals& g, const Judgement& j) {
  std::int32_t steps = 0;
  for (int t = 0; t < kThemeCount; ++t)
    if (wantsTheme(g, t)) steps += std::find(j.themes.begin(), j.themes.end(), static_cast<Theme>(t)) == j.themes.end();
  for (int m = 0; m < kMotifCount; ++m)
    if (wantsMotif(g, m)) steps += !showsMotif(j, static_cast<Motif>(m));
  return steps;
}

template <typename Play>
std::int32_t blackForceSteps(const QualityGoals& g, const Play& p) {
  return shortBy(p.blackForceDefences, g.minBlackDefences);
}
template <>
std::int32_t blackForceSteps(const QualityGoals& g, const KeyPlay& p) {
  return shortBy(p.blackForceDefences(), g.minBlackDefences);
}
template <typename Play>
std::int32_t loneKingSteps(const QualityGoals&, const Play& p) {
  return p.loneKing();
}

const GoalRow kGoalTable[kGoalCount] = {
    {Goal::kMinScore, "--min-score", "S", "Keep only problems whose score (0 to 100) is at least S", nullptr,
     &QualityGoals::minScore, 100, [](const QualityGoals& g, const Judgement& j) { return j.score >= g.minScore; },
     [](const QualityGoals& g, const Judgement& j) { return (shortBy(j.score, g.minScore) + 4) / 5; }, nullptr},
    {Goal::kDualFree, "--dual-free", "",
     "Keep only dual-free problems: no defence answered by mates from or to different squares "
     "(mates that differ only in the promoted piece are allowed)",
     &QualityGoals::dualFree, nullptr, 0, [](const QualityGoals&, const Judgement& j) { return j.dualFree(); },
     dualSteps<Judgement>, dualSteps<KeyPlay>},
    {Goal::kNoPromotionKey, "--no-promotion-key", "", "Refuse keys that promote a pawn",
     &QualityGoals::noPromotionKey, nullptr, 0,
     [](const QualityGoals&, const Judgement& j) { return !j.promotionKey; }, promotionSteps<Judgement>,
     promotionSteps<KeyPlay>},
    {Goal::kNoKingKey, "--no-king-key", "", "Refuse keys made by the White king", &QualityGoals::noKingKey, nullptr,
     0, [](const QualityGoals&, const Judgement& j) { return !j.kingKey; }, kingKeySteps<Judgement>,
     kingKeySteps<KeyPlay>},
    {Goal::kFlightGiving, "--flight-giving", "",
     "Keep only problems whose key gives the Black king more flights than it had", &QualityGoals::flightGiving,
     nullptr, 0, [](const QualityGoals&, const Judgement& j) { return j.flightGivingKey; },
     [](const QualityGoals&, const Judgement& j) -> std::int32_t { return !j.flightGivingKey; },
     [](const QualityGoals&, const KeyPlay& p) -> std::int32_t { return !p.flightGivingKey(); }},
    {Goal::kMinVariations, "--min-variations", "N", "At least N variations: defences with distinct sets of mates",
     nullptr, &QualityGoals::minVariations, 0,
     [](const QualityGoals& g, const Judgement& j) { return j.variations >= g.minVariations; },
     variationSteps<Judgement>, variationSteps<KeyPlay>},
    {Goal::kMinTries, "--min-tries", "N", "At least N tries: other first moves that exactly one Black move refutes",
     nullptr, &QualityGoals::minTries, 0,
     [](const QualityGoals& g, const Judgement& j) { return static_cast<std::int64_t>(j.tries.size()) >= g.minTries; },
     [](const QualityGoals& g, const Judgement& j) {
       return shortBy(static_cast<std::int64_t>(j.tries.size()), g.minTries);
     },
     nullptr},
    {Goal::kModelMates, "--model-mates", "N", "At least N model mates (pure and economical) after the key", nullptr,
     &QualityGoals::minModelMates, 0,
     [](const QualityGoals& g, const Judgement& j) { return j.modelMates >= g.minModelMates; },
     [](const QualityGoals& g, const Judgement& j) { return shortBy(j.modelMates, g.minModelMates); }, nullptr},
    {Goal::kMiniature, "--miniature", "", "Keep only miniatures: at most 7 men, kings included",
     &QualityGoals::miniature, nullptr, 0, [](const QualityGoals&, const Judgement& j) { return j.miniature(); },
     [](const QualityGoals&, const Judgement& j) { return menOver7(j.men()); },
     [](const QualityGoals&, const KeyPlay& p) { return menOver7(p.men); }},
    {Goal::kThemes, "--theme", "NAME",
     "Keep only problems that show the theme or motif NAME (repeatable: every one named); a motif shows when "
     "one defence and its mate after the key show it",
     nullptr, &QualityGoals::themes, 0,
     [](const QualityGoals& g, const Judgement& j) { return themeSteps(g, j) == 0; }, themeSteps, nullptr},
    {Goal::kMinBlackDefences, "--min-black-defences", "N", "At least N defences by Black men other than the king",
     nullptr, &QualityGoals::minBlackDefences, 0,
     [](const QualityGoals& g, const Judgement& j) { return j.blackForceDefences >= g.minBlackDefences; },
     blackForceSteps<Judgement>, blackForceSteps<KeyPlay>},
    {Goal::kNoLoneKing, "--no-lone-king", "", "Refuse problems whose only Black man is the king",
     &QualityGoals::noLoneKing, nullptr, 0, [](const QualityGoals&, const Judgement& j) { return !j.loneKing(); },
     loneKingSteps<Judgement>, loneKingSteps<KeyPlay>},
    {Goal::kMinBlackForce, "--min-black-force", "N",
     "At least N different mates after defences by Black men other than the king (Black force as a judge weighs "
     "it: two pawn moves met by one mate count once)",
     nullptr, &QualityGoals::minBlackForce, 0,
     [](const QualityGoals& g, const Judgement& j) { return j.blackForceMates >= g.minBlackForce; },
     [](const QualityGoals& g, const Judgement& j) { return shortBy(j.blackForceMates, g.minBlackForce); },
     [](const QualityGoals& g, const KeyPlay& p) { return shortBy(p.blackForceMates, g.minBlackForce); }},
    {Goal::kMinPieceForce, "--min-piece-force", "N",
     "At least N different mates after defences by Black knights, bishops, rooks or queens: pieces that defend "
     "with their lines, where a pawn's step or a king's flight only opens or closes a square",
     nullptr, &QualityGoals::minPieceForce, 0,
     [](const QualityGoals& g, const Judgement& j) { return j.pieceForceMates >= g.minPieceForce; },
     [](const QualityGoals& g, const Judgement& j) { return shortBy(j.pieceForceMates, g.minPieceForce); },
     [](const QualityGoals& g, const KeyPlay& p) { return shortBy(p.pieceForceMates, g.minPieceForce); }},
    {Goal::kKeyPiece, "", "", "", nullptr, &QualityGoals::keyPiece, 0,
     [](const QualityGoals& g, const Judgement& j) { return keyPieceAllowed(g.keyPiece, j.keyPiece); },
     [](const QualityGoals& g, const Judgement& j) -> std::int32_t { return !keyPieceAllowed(g.keyPiece, j.keyPiece); },
     [](const QualityGoals& g, const KeyPlay& p) -> std::int32_t { return !keyPieceAllowed(g.keyPiece, p.key.mover); }},
};

}  // namespace

std::span<const GoalRow> goalTable() { return kGoalTable; }

bool addThemeGoal(QualityGoals& goals, std::string_view name) {
  if (const std::optional<Theme> theme = themeNamed(name)) {
    goals.themes |= 1 << static_cast<int>(*theme);
    return true;
  }
  if (const std::optional<Motif> motif = motifNamed(name)) {
    goals.themes |= 1 << (kMotifGoalShift + static_cast<int>(*motif));
    return true;
  }
  return false;
}

std::vector<std::string> themeGoalNames() {
  std::vector<std::string> names = themeNames();
  for (int m = 0; m < kMotifCount; ++m) names.emplace_back(motifName(static_cast<Motif>(m)));
  return names;
}

const GoalRow& goalRow(Goal goal) { return kGoalTable[static_cast<int>(goal)]; }

bool goalIsSet(const QualityGoals& g, Goal goal) {
  const GoalRow& row = goalRow(goal);
  return row.flag ? g.*row.flag : g.*row.count > 0;
}

bool QualityGoals::any() const {
  for (const GoalRow& row : goalTable())
    if (goalIsSet(*this, row.goal)) return true;
  return false;
}

GoalMisses missedGoals(const QualityGoals& goals, const Judgement& judgement) {
  GoalMisses misses;
  for (const GoalRow& row : goalTable())
    // The merits of a position that is not sound are not those of a problem.
    if (goalIsSet(goals, row.goal) && (!judgement.sound || !row.meets(goals, judgement))) misses.add(row.goal);
  return misses;
}

std::int32_t goalShortfall(const QualityGoals& goals, const Judgement& judgement) {
  if (!judgement.sound) return kNotSound;
  std::int32_t steps = 0;
  for (const GoalRow& row : goalTable())
    if (goalIsSet(goals, row.goal)) steps += row.shortOfJudgement(goals, judgement);
  return steps;
}

std::int32_t goalShortfall(const QualityGoals& goals, const KeyPlay& play) {
  if (!play.sound) return kNotSound;
  std::int32_t steps = 0;
  for (const GoalRow& row : goalTable())
    if (goalIsSet(goals, row.goal) && row.shortOfPlay) steps += row.shortOfPlay(goals, play);
  return steps;
}

bool goalsNeedJudgement(const QualityGoals& goals) {
  for (const GoalRow& row : goalTable())
    if (goalIsSet(goals, row.goal) && !row.shortOfPlay) return true;
  return false;
}

std::string goalText(const QualityGoals& goals, Goal goal) {
  const GoalRow& row = goalRow(goal);
  if (row.option.empty()) return "the key piece of the settings";
  std::string text(row.option);
  if (goal == Goal::kThemes) {
    // One option for each name, quoted when it has a space.
    text.clear();
    auto add = [&](std::string_view name) {
      if (!text.empty()) text += ' ';
      const bool quoted = name.find(' ') != std::string_view::npos;
      text += row.option;
      text += ' ';
      if (quoted) text += '"';
      text += name;
      if (quoted) text += '"';
    };
    for (int t = 0; t < kThemeCount; ++t)
      if (wantsTheme(goals, t)) add(themeName(static_cast<Theme>(t)));
    for (int m = 0; m < kMotifCount; ++m)
      if (wantsMotif(goals, m)) add(motifName(static_cast<Motif>(m)));
    return text;
  }
  if (row.count) {
    text += ' ';
    text += std::to_string(goals.*row.count);
  }
  return text;
}

std::string goalsText(const QualityGoals& goals) {
  std::string text;
  for (const GoalRow& row : goalTable()) {
    // Only what the options set: the key piece comes with the run.
    if (row.option.empty() || !goalIsSet(goals, row.goal)) continue;
    if (!text.empty()) text += ' ';
    text += goalText(goals, row.goal);
  }
  return text;
}

void countMisses(GoalMissCounts& counts, GoalMisses misses) {
  for (int i = 0; i < kGoalCount; ++i)
    if (misses.has(static_cast<Goal>(i))) ++counts[static_cast<std::size_t>(i)];
}

std::string threatThemesBeyondKind(const QualityGoals& goals, VerdictKind kind) {
  if (readsThreatPlay(kind)) return "";
  for (int t = 0; t < kThemeCount; ++t) {
    const Theme theme = static_cast<Theme>(t);
    QualityGoals one;
    if (ofThreatPlay(theme) && addThemeGoal(one, themeName(theme)) && (goals.themes & one.themes) != 0)
      return goalText(one, Goal::kThemes) +
             " refuses every block problem: it is a theme of threat play (add --threats)";
  }
  return "";
}

}  // namespace twomover
