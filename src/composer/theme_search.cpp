#include "composer/theme_search.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <span>

#include "composer/economy.h"
#include "composer/improve.h"
#include "composer/position_changes.h"
#include "quality/judgement.h"
#include "quality/theme_distance.h"
#include "rules/check.h"
#include "rules/legal.h"
#include "rules/position.h"
#include "solver/verdict_kinds.h"
#include "solver/general_verdict.h"

namespace twomover {
namespace {

// A theme step above everything else the cost can add up to, so that a cost below it
// says the play shows the theme.
constexpr std::int32_t kThemeStep = 10000;
constexpr std::int32_t kSoundnessStep = 20;
// A key that checks, captures, or threatens where it must not (or not where it must) is
// no key whatever else changes: weighed far above the replies left unmated, so that the
// search leaves such a key at once rather than building the theme round it and ending
// there (toward a block Grimshaw, most searches ended with the pattern and such a key).
constexpr std::int32_t kKeyKindStep = 300;



// Whether the goals want a theme whose row says `holds`.
bool wantsAny(const QualityGoals& goals, bool (*holds)(const ThemeRow&)) {
  const std::span<const ThemeRow> rows = themeTable();
  return std::any_of(rows.begin(), rows.end(),
                     [&](const ThemeRow& row) { return ((goals.themes >> static_cast<int>(row.theme)) & 1) && holds(row); });
}

// The set play is a phase of the themes of change and of a block.
bool needsSetPlay(const QualityGoals& goals) {
  return wantsAny(goals, [](const ThemeRow& row) { return row.setPlay; });
}

// The motifs of the mates: for the interferences and pins of a theme, and for a motif.
bool needsMotifs(const QualityGoals& goals) {
  return (goals.themes >> kMotifGoalShift) != 0 || wantsAny(goals, [](const ThemeRow& row) { return row.motifs; });
}

// Whether a goal's theme is read between phases: only then are the tries' plays read.
bool needsTries(const QualityGoals& goals) {
  return wantsAny(goals, [](const ThemeRow& row) { return row.scope == ThemeScope::kBetweenPhases; });
}

bool inThematic(const std::vector<Move>& thematic, const Move& m) {
  return std::any_of(thematic.begin(), thematic.end(), [&](const Move& t) { return sameMove(t, m); });
}

// The themes made by one or two Black men (those that need some), a bit each.
std::int32_t pieceThemes() {
  std::int32_t bits = 0;
  for (const ThemeRow& row : themeTable())
    if (row.needs.blackMen > 0) bits |= 1 << static_cast<int>(row.theme);
  return bits;
}

// Whether every defence is a thematic line: of the themes that are not made by one or
// two Black men (a change of play, threats), the whole play shows them.
bool everyLineThematic(const QualityGoals& goals) {
  const std::int32_t themes = goals.themes & ((1 << kMotifGoalShift) - 1);
  return (themes & ~pieceThemes()) != 0;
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
  const bool ofTheMen = (goals.themes & pieceThemes()) != 0;
  for (const BlackMoveLine& line : j.defences) {
    const bool dual = line.dual && (everyLine || thematicLine(thematic, line.move.move, ofTheMen));
    steps += dual;
    blackForce += line.move.move.mover != -kKing;
  }
  const Move& key = j.key.move;
  steps += 2 * (key.mover == kKing);
  steps += goals.noPromotionKey && typeOf(key.mover) == kPawn && typeOf(key.placed) != kPawn;
  steps += std::max(0, goals.minBlackDefences - blackForce);
  steps += std::max(0, goals.minBlackForce - j.blackForceMates);
  steps += !keyPieceAllowed(goals.keyPiece, key.mover);
  return steps;
}

// After the key and a Black reply that no mate answers: how near White is to a mate
// there, as the fewest moves a White check leaves Black (at most four, and four when
// no move checks). Among positions with as many replies unmated, the search then goes
// toward those whose checks close the king in: one reply left unmated was where most
// searches toward a block Grimshaw ended.
int escapesLeft(SearchState& s, const Move& key, const Move& reply) {
  constexpr int kMost = 4;
  auto white = std::make_unique<MoveList>();
  auto black = std::make_unique<MoveList>();
  const Board start = s.board;
  startAtDiagram(s, kWhite);
  int fewest = kMost;
  {
    const MoveScope madeKey(s, kKeyLevel, key);
    const MoveScope madeReply(s, kDefenceLevel, reply);
    legalMovesInto(s, kWhite, *white);
    for (int i = 1; i <= white->count && fewest > 1; ++i) {
      const MoveScope made(s, kSecondMoveLevel, (*white)[i]);
      blackKingInCheck(s);
      if (s.inCheck == 1) {
        legalMovesInto(s, kBlack, *black);
        fewest = std::min(fewest, black->count);
      }
    }
  }
  s.board = start;
  startAtDiagram(s, kWhite);
  return fewest;
}

}  // namespace

bool searchesTowardThemes(const QualityGoals& goals) { return goals.themes != 0; }

std::int32_t themeCost(EngineState& s, const QualityGoals& goals, Move& key, bool& keyKnown) {
  SearchState& search = s.search;
  const bool threats = readsThreatPlay(s.composer.kind);
  JudgeOptions options;
  options.wordVerdict = false;
  options.kind = s.composer.kind;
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
    keyKnown = nearestKey(search, nullptr, key, threats);
    if (!keyKnown) return 1000 * kThemeStep;
    options.wantedKey = &key;
    j = judgePosition(search, options);
  }
  const ThemeDistance theme = goalThemesDistance(j, search.board, goals);
  std::int32_t soundness = 2 * (j.otherSolutions + j.noReplyMoves);
  // Of a threat key, the Black moves after which no threat mates.
  const auto defences = static_cast<std::int32_t>(j.defences.size());
  for (const BlackMoveLine& line : j.defences) soundness += line.mates.empty();
  std::int32_t keyKind = 2 * !isQuietMove(search, key);
  if (threats) {
    keyKind += 2 * j.threats.empty();
    soundness += std::max(0, search.minDefences - defences);
  } else {
    // A block key threatens nothing and leaves the king a move among the defences.
    keyKind += 3 * !threatsOf(search, key).empty();
    soundness += std::none_of(j.defences.begin(), j.defences.end(),
                              [](const BlackMoveLine& line) { return line.move.move.mover == -kKing; });
    soundness += std::max(0, search.minDefences - defences);
  }
  // Once the play shows the theme, how near each unmated reply is to a mate.
  std::int32_t nearMates = 0;
  if (theme.steps == 0)
    for (const BlackMoveLine& line : j.defences)
      if (line.mates.empty()) nearMates += 2 * (escapesLeft(search, key, line.move.move) - 1);
  std::int32_t cost = kThemeStep * theme.steps + kSoundnessStep * soundness + kKeyKindStep * keyKind + nearMates +
                     floorSteps(j, goals, theme.thematic);
  // What the play cannot tell (a block key that threatens, no flight among the
  // defences, the key piece) the solver does; the whole judgement has the last word.
  if (cost == 0 && !(isSoundOfKind(search, s.composer.kind) && search.foundKey.fromFile == key.fromFile &&
                     search.foundKey.fromRow == key.fromRow && search.foundKey.toFile == key.toFile &&
                     search.foundKey.toRow == key.toRow))
    cost = kSoundnessStep;
  return cost;
}

namespace {

bool onBoard(int f, int r) { return f >= 1 && f <= 8 && r >= 1 && r <= 8; }

// An empty square where `piece` may stand in a random position.
bool freeFor(const EngineState& s, PieceCode piece, int f, int r) {
  return onBoard(f, r) && s.search.board[f][r] == kEmpty && placementRange(s.settings, piece).holds(f, r);
}

// The first of `pieces` that `men` still holds, taken from it; 0 when none.
PieceCode takeOne(MaterialCounts& men, std::initializer_list<PieceCode> pieces) {
  for (PieceCode p : pieces) {
    std::int32_t& n = men[static_cast<std::size_t>(materialIndex(p))];
    if (n > 0) {
      --n;
      return p;
    }
  }
  return kEmpty;
}

// A square `steps` along the direction from (f, r), every square before it empty; false
// when the line leaves the board or is blocked.
bool along(const Board& board, int f, int r, int df, int dr, int steps, int& tf, int& tr) {
  for (int i = 1; i <= steps; ++i) {
    tf = f + i * df;
    tr = r + i * dr;
    if (!onBoard(tf, tr) || (i < steps && board[tf][tr] != kEmpty)) return false;
  }
  return true;
}

constexpr int kDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// A rook-like and a bishop-like Black piece of `men`, each with a clear line to one
// empty square.
void placeCrossing(EngineState& s, MaterialCounts& men) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int cf = 1 + randomInt(s, 7), cr = 1 + randomInt(s, 7);
    if (s.search.board[cf][cr] != kEmpty) continue;
    const auto* straight = kDirections[randomInt(s, 3)];
    const auto* slant = kDirections[4 + randomInt(s, 3)];
    int rf = 0, rr = 0, bf = 0, br = 0;
    if (!along(s.search.board, cf, cr, straight[0], straight[1], 1 + randomInt(s, 4), rf, rr) ||
        !along(s.search.board, cf, cr, slant[0], slant[1], 1 + randomInt(s, 4), bf, br))
      continue;
    MaterialCounts left = men;
    const PieceCode rook = takeOne(left, {-kRook, -kQueen});
    const PieceCode bishop = takeOne(left, {-kBishop, -kQueen});
    if (rook == kEmpty || bishop == kEmpty || !freeFor(s, rook, rf, rr) || !freeFor(s, bishop, bf, br)) continue;
    s.search.board[rf][rr] = rook;
    s.search.board[bf][br] = bishop;
    men = left;
    return;
  }
}

// Two Black men of `men` on one line from their king, and a White line piece of `men`
// behind them.
void placeHalfPinLine(EngineState& s, MaterialCounts& men) {
  int kf = 0, kr = 0;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (s.search.board[f][r] == -kKing) kf = f, kr = r;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int d = randomInt(s, 7);
    const int df = kDirections[d][0], dr = kDirections[d][1];
    const int first = 1 + randomInt(s, 1), second = first + 1 + randomInt(s, 1), pinner = second + 1 + randomInt(s, 2);
    int f1 = 0, r1 = 0, f2 = 0, r2 = 0, pf = 0, pr = 0;
    if (!along(s.search.board, kf, kr, df, dr, pinner, pf, pr)) continue;
    along(s.search.board, kf, kr, df, dr, first, f1, r1);
    along(s.search.board, kf, kr, df, dr, second, f2, r2);
    MaterialCounts left = men;
    const PieceCode x1 = takeOne(left, {-kKnight, -kBishop, -kRook, -kQueen, -kPawn});
    const PieceCode x2 = takeOne(left, {-kPawn, -kKnight, -kBishop, -kRook, -kQueen});
    const PieceCode p = takeOne(left, d < 4 ? std::initializer_list<PieceCode>{kRook, kQueen}
                                            : std::initializer_list<PieceCode>{kBishop, kQueen});
    if (x1 == kEmpty || x2 == kEmpty || p == kEmpty || !freeFor(s, x1, f1, r1) || !freeFor(s, x2, f2, r2) ||
        !freeFor(s, p, pf, pr))
      continue;
    s.search.board[f1][r1] = x1;
    s.search.board[f2][r2] = x2;
    s.search.board[pf][pr] = p;
    men = left;
    return;
  }
}

}  // namespace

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
  for (PieceCode p : {-kKnight, -kBishop, -kRook, -kQueen, -kPawn})
    if (pieces > 0) pieces = take(p, pieces);
  std::int32_t lines = men.whiteLinePieces;
  for (PieceCode p : {kQueen, kRook, kBishop})
    if (lines > 0) lines = take(p, lines);
  const MaterialCounts share = randomStartMaterial(s, rest, 0.5);
  clearBoard(s);
  if (!men.crossing && !men.halfPinLine) {
    MaterialCounts start = share;
    for (int i = 0; i < kMaterialKinds; ++i) start[static_cast<std::size_t>(i)] += first[static_cast<std::size_t>(i)];
    placeRandomPosition(s, start);
    return;
  }
  // The theme's lines first, on a board with only the kings; what they did not take goes
  // with the rest.
  placeRandomPosition(s, MaterialCounts{});
  if (men.crossing) placeCrossing(s, first);
  if (men.halfPinLine) placeHalfPinLine(s, first);
  for (int i = 0; i < kMaterialKinds; ++i) {
    const PieceCode piece = materialPiece(i);
    for (std::int32_t n = first[static_cast<std::size_t>(i)] + share[static_cast<std::size_t>(i)]; n > 0;) {
      const int f = 1 + randomInt(s, 7), r = 1 + randomInt(s, 7);
      if (freeFor(s, piece, f, r)) {
        s.search.board[f][r] = piece;
        --n;
      }
    }
  }
  s.search.inCheck = fitForComposing(s, limits) ? 0 : 1;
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
  double cooling = std::pow(o.endTemperature / o.startTemperature, 1.0 / std::max(1, o.budget));
  double temperature = o.startTemperature;
  bool showing = false;
  const std::int64_t maxDraws = 50LL * o.budget + 1000;
  // A search whose play shows the theme already goes on six times as long: what is left
  // is soundness and the floor, and a start that got so far is rare (toward self-blocks
  // with three Black defences, 23 problems in 202 CPU seconds against 6 in 143 with three
  // times as long). Toward a block problem, where every Black reply must be mated,
  // fifteen times: toward a block Grimshaw (seeds 3 to 8, 400 starts each) 7 problems in
  // 1,839 CPU seconds against 2 in 784.
  const int kShowingBudgets = s.composer.kind == VerdictKind::kBlock ? 15 : 6;
  const auto limit = [&] { return cost < kThemeStep ? kShowingBudgets * o.budget : o.budget; };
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
    // Once the play shows the theme the rest is soundness, at 20 a step: the search toward
    // a block problem cools again from a temperature that lets it climb over a step or
    // two, else it would only go down from where the theme came and end short of sound.
    if (!showing && cost < kThemeStep && o.showingTemperature > 0 && s.composer.kind == VerdictKind::kBlock) {
      showing = true;
      temperature = o.showingTemperature;
      cooling = std::pow(o.endTemperature / temperature, 1.0 / std::max(1, (kShowingBudgets - 1) * o.budget));
    }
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
    return fitForComposing(s, limits) && themeCost(s, toward, k, known) == 0 && meetsGoals(toward, judgeOfKind(s));
  };
  economisePosition(s.search, s.composer.kind, found, keyPiece, stillMeets);
  // No dead wood either: a man, or two, that the economy pass could not take off alone.
  const bool sound = s.search.keyCount == 1 && s.search.keyPiece == keyPiece;
  const Judgement judged = sound ? judgeOfKind(s) : Judgement{};
  result.found = sound && meetsGoals(toward, judged) && judged.deadWood.empty();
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
  isSoundOfKind(s.search, s.composer.kind);
  s.composer.acceptedKey = s.search.foundKey;
  return r;
}

}  // namespace twomover
