#include "composer/theme_search.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "composer/economy.h"
#include "composer/improve.h"
#include "composer/position_changes.h"
#include "quality/judgement.h"
#include "quality/theme_distance.h"
#include "solver/composing_verdict.h"
#include "solver/general_verdict.h"

namespace twomover {
namespace {

constexpr std::int32_t kThemeStep = 1000;
constexpr std::int32_t kSoundnessStep = 20;



bool wantsAny(const QualityGoals& goals, std::initializer_list<Theme> themes) {
  return std::any_of(themes.begin(), themes.end(), [&](Theme t) { return (goals.themes >> static_cast<int>(t)) & 1; });
}

// The set play is a phase of the themes of change and of a block.
bool needsSetPlay(const QualityGoals& goals) {
  return wantsAny(goals, {Theme::kChangedMates, Theme::kTransferredMate, Theme::kReciprocalChange, Theme::kZagoruiko,
                          Theme::kCyclicChange, Theme::kCompleteBlock, Theme::kMutate});
}

// The motifs of the mates: for the interferences and pins of a theme, and for a motif.
bool needsMotifs(const QualityGoals& goals) {
  return (goals.themes >> kMotifGoalShift) != 0 || wantsAny(goals, {Theme::kGrimshaw, Theme::kNovotny, Theme::kHalfPin});
}

// Whether a goal's theme is read between phases: only then are the tries' plays read.
bool needsTries(const QualityGoals& goals) {
  return wantsAny(goals, {Theme::kChangedMates, Theme::kTransferredMate, Theme::kReciprocalChange, Theme::kZagoruiko,
                          Theme::kCyclicChange, Theme::kDombrovskis, Theme::kLeGrand, Theme::kChangedThreat});
}

bool inThematic(const std::vector<Move>& thematic, const Move& m) {
  return std::any_of(thematic.begin(), thematic.end(), [&](const Move& t) { return sameMove(t, m); });
}

// Whether every defence is a thematic line: of the themes that are not made by one or
// two Black men (a change of play, threats), the whole play shows them.
constexpr std::int32_t kPieceThemes = (1 << static_cast<int>(Theme::kBlackCorrection)) |
                                      (1 << static_cast<int>(Theme::kGrimshaw)) |
                                      (1 << static_cast<int>(Theme::kNovotny)) | (1 << static_cast<int>(Theme::kHalfPin));
bool everyLineThematic(const QualityGoals& goals) {
  const std::int32_t themes = goals.themes & ((1 << kMotifGoalShift) - 1);
  return (themes & ~kPieceThemes) != 0;
}

// A thematic line: one of the pattern's Black moves, or, for a theme of Black men, any
// move of a Black man but the king: a bishop's other moves are as much the theme as the
// two shown, and a pawn's move beside them is read with them.
bool thematicLine(const std::vector<Move>& thematic, const Move& m, bool ofTheMen) {
  return inThematic(thematic, m) || (ofTheMen && m.mover != -kKing);
}

// The floor: no dual in a thematic line, no king key, and the run's other goals as far
// as the play after the key tells.
std::int32_t floorSteps(const Judgement& j, const QualityGoals& goals, const std::vector<Move>& thematic) {
  std::int32_t steps = 0;
  std::int32_t blackForce = 0;
  const bool everyLine = goals.dualFree || everyLineThematic(goals);
  for (const BlackMoveLine& line : j.defences) {
    const bool dual = line.dual && (everyLine || thematicLine(thematic, line.move.move, (goals.themes & kPieceThemes) != 0));
    steps += dual;
    blackForce += line.move.move.mover != -kKing;
  }
  const Move& key = j.key.move;
  steps += 2 * (key.mover == kKing);
  steps += goals.noPromotionKey && typeOf(key.mover) == kPawn && typeOf(key.placed) != kPawn;
  steps += std::max(0, goals.minBlackDefences - blackForce);
  steps += goals.keyPiece != 0 && key.mover != goals.keyPiece;
  return steps;
}

}  // namespace

bool searchesTowardThemes(const QualityGoals& goals) { return goals.themes != 0; }

std::int32_t themeCost(EngineState& s, const QualityGoals& goals, Move& key, bool& keyKnown) {
  SearchState& search = s.search;
  const bool threats = search.problemKind == ProblemKind::kThreat;
  JudgeOptions options;
  options.wordVerdict = false;
  options.anyKey = threats;
  options.readTries = needsTries(goals);
  options.judgeMates = false;
  options.readSetPlay = needsSetPlay(goals);
  options.readMotifs = needsMotifs(goals);
  Judgement j;
  if (keyKnown) {
    options.wantedKey = &key;
    j = judgePosition(search, options);
  }
  if (!j.playRead) {
    keyKnown = nearestKey(search, nullptr, key);
    if (!keyKnown) return 1000 * kThemeStep;
    options.wantedKey = &key;
    j = judgePosition(search, options);
  }
  const ThemeDistance theme = goalThemesDistance(j, search.board, goals);
  std::int32_t soundness = 2 * (j.otherSolutions + j.noReplyMoves);
  // Of a threat key, the Black moves after which no threat mates.
  const auto defences = static_cast<std::int32_t>(j.defences.size());
  for (const BlackMoveLine& line : j.defences) soundness += line.mates.empty();
  soundness += 2 * !isQuietMove(search, key);
  if (threats) {
    soundness += 2 * j.threats.empty();
    soundness += std::max(0, search.minDefences - defences);
  } else {
    // A block key threatens nothing and leaves the king a move among the defences.
    soundness += 3 * !threatsOf(search, key).empty();
    soundness += std::none_of(j.defences.begin(), j.defences.end(),
                              [](const BlackMoveLine& line) { return line.move.move.mover == -kKing; });
    soundness += std::max(0, search.minDefences - defences);
  }
  std::int32_t cost = kThemeStep * theme.steps + kSoundnessStep * soundness + floorSteps(j, goals, theme.thematic);
  // What the play cannot tell (a block key that threatens, no flight among the
  // defences, the key piece) the solver does; the whole judgement has the last word.
  if (cost == 0 && !(isSoundOfKind(search) && search.foundKey.fromFile == key.fromFile &&
                     search.foundKey.fromRow == key.fromRow && search.foundKey.toFile == key.toFile &&
                     search.foundKey.toRow == key.toRow))
    cost = kSoundnessStep;
  return cost;
}

void placeThemeStart(EngineState& s, const MaterialCounts& limits, const QualityGoals& goals) {
  const ThemeMen men = menForGoals(goals);
  MaterialCounts first{};
  MaterialCounts rest = limits;
  auto take = [&](PieceCode piece, std::int32_t count) {
    const auto i = static_cast<std::size_t>(materialIndex(piece));
    const std::int32_t n = std::min(count, rest[i]);
    first[i] += n;
    rest[i] -= n;
    return count - n;
  };
  // A queen serves where a rook or a bishop is wanted and none is left.
  take(-kQueen, take(-kRook, men.blackRookLike));
  take(-kQueen, take(-kBishop, men.blackBishopLike));
  std::int32_t pieces = men.blackPieces - men.blackRookLike - men.blackBishopLike;
  for (PieceCode p : {-kKnight, -kBishop, -kRook, -kQueen})
    if (pieces > 0) pieces = take(p, pieces);
  std::int32_t lines = men.whiteLinePieces;
  for (PieceCode p : {kQueen, kRook, kBishop})
    if (lines > 0) lines = take(p, lines);
  MaterialCounts start = randomStartMaterial(s, rest, 0.5);
  for (int i = 0; i < kMaterialKinds; ++i) start[static_cast<std::size_t>(i)] += first[static_cast<std::size_t>(i)];
  clearBoard(s);
  placeRandomPosition(s, start);
}

ThemeSearchResult searchTowardTheme(EngineState& s, const MaterialCounts& limits, const QualityGoals& goals,
                                    std::int32_t requiredKeyPiece, const ThemeSearchOptions& o) {
  ThemeSearchResult result;
  QualityGoals toward = goals;
  toward.keyPiece = requiredKeyPiece;
  Move key;
  bool keyKnown = false;
  std::int32_t cost = themeCost(s, toward, key, keyKnown);
  result.bestCost = cost;
  const double cooling = std::pow(o.endTemperature / o.startTemperature, 1.0 / std::max(1, o.budget));
  double temperature = o.startTemperature;
  const std::int64_t maxDraws = 50LL * o.budget + 1000;
  // A search whose play shows the theme already goes on three times as long: what is
  // left is soundness and the floor, and a start that got so far is rare.
  const auto limit = [&] { return cost < kThemeStep ? 3 * o.budget : o.budget; };
  for (std::int64_t draws = 0; draws < 3 * maxDraws && result.tried < limit() && cost > 0; ++draws) {
    if (o.keepGoing && result.tried > 0 && result.tried % 200 == 0 && !o.keepGoing()) return result;
    const Board before = s.search.board;
    const int changes = randomInt(s, 99) < o.doubleChangePercent ? 2 : 1;
    int made = 0;
    for (Change change; made < changes && randomChange(s, limits, change); ++made) applyChange(s.search.board, change);
    if (made < changes || !fitForComposing(s, limits)) {
      s.search.board = before;
      continue;
    }
    ++result.tried;
    temperature = std::max(o.endTemperature, temperature * cooling);
    Move candidateKey = key;
    bool candidateKnown = keyKnown;
    const std::int32_t candidate = themeCost(s, toward, candidateKey, candidateKnown);
    const bool accept = candidate <= cost || static_cast<double>(randomInt(s, 999999)) <
                                                 std::exp(-static_cast<double>(candidate - cost) / temperature) * 1e6;
    if (!accept) {
      s.search.board = before;
      continue;
    }
    cost = candidate;
    key = candidateKey;
    keyKnown = candidateKnown;
    result.bestCost = std::min(result.bestCost, cost);
  }
  if (cost > 0) return result;
  // The cost is 0: sound with the key wanted. The whole judgement decides, after the men
  // the problem does not need are gone.
  const KeyMove found = s.search.foundKey;
  const std::int32_t keyPiece = s.search.keyPiece;
  const auto stillMeets = [&](SearchState&) {
    Move k = key;
    bool known = true;
    return fitForComposing(s, limits) && themeCost(s, toward, k, known) == 0 && meetsGoals(toward, judgeOfKind(s.search));
  };
  economisePosition(s.search, found, keyPiece, stillMeets);
  result.found = s.search.keyCount == 1 && s.search.keyPiece == keyPiece && meetsGoals(toward, judgeOfKind(s.search));
  isSoundOfKind(s.search);
  s.composer.acceptedKey = s.search.foundKey;
  return result;
}

ImproveResult improveTowardTheme(EngineState& s, const MaterialCounts& limits, const QualityGoals& goals,
                                 std::int32_t requiredKeyPiece, std::int32_t budget,
                                 const std::function<bool(std::int32_t tried)>& keepGoing) {
  ImproveResult r;
  const Board given = s.search.board;
  r.scoreBefore = judgedScore(s);
  ThemeSearchOptions options;
  bool stopped = false;
  options.keepGoing = [&] { return !(stopped = stopped || !keepGoing(r.tried)); };
  bool found = false;
  while (!found && !stopped && r.tried < budget) {
    s.search.board = given;
    options.budget = std::min(ThemeSearchOptions{}.budget, budget - r.tried);
    const ThemeSearchResult searched = searchTowardTheme(s, limits, goals, requiredKeyPiece, options);
    r.tried += searched.tried;
    found = searched.found;
    if (!found && !stopped) stopped = !keepGoing(r.tried);
  }
  if (!found) s.search.board = given;
  r.scoreAfter = judgedScore(s);
  r.sound = r.kept = found;
  isSoundOfKind(s.search);
  s.composer.acceptedKey = s.search.foundKey;
  return r;
}

}  // namespace twomover
