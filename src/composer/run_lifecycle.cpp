#include "composer/run_lifecycle.h"

#include <algorithm>
#include <functional>
#include <vector>
#include <exception>
#include <new>

#include "quality/goals.h"
#include "composer/parallel.h"
#include "composer/random_position.h"
#include "files/collection.h"
#include "files/settings.h"

namespace twomover {

namespace {

// Why the Black men of `settings` can never give the Black force or a theme asked for
// ("" when they may): only the plainly impossible, counted on the men alone.
std::string themeGoalsBeyondSettings(const QualityGoals& goals, const MaterialSettings& s, const std::string& name) {
  const std::int32_t lines = s.blackRookCount + s.blackBishopCount + s.blackQueenCount;
  const std::int32_t men = lines + s.blackPawnCount + s.blackKnightCount;  // besides the king
  const bool orthogonal = s.blackRookCount + s.blackQueenCount > 0;
  const bool diagonal = s.blackBishopCount + s.blackQueenCount > 0;
  const std::string noMen = " refuses every problem: " + name + " gives Black no man but the king";
  if (men == 0) {
    if (goals.minBlackDefences > 0) return "--min-black-defences " + std::to_string(goals.minBlackDefences) + noMen;
    if (goals.noLoneKing) return "--no-lone-king" + noMen;
    if (goals.minBlackForce > 0) return "--min-black-force " + std::to_string(goals.minBlackForce) + noMen;
  }
  if (goals.minPieceForce > 0 && lines + s.blackKnightCount == 0)
    return "--min-piece-force " + std::to_string(goals.minPieceForce) + " refuses every problem: " + name +
           " gives Black no knight, bishop, rook or queen";
  // Each theme's and motif's needs, as their tables give them. Of two goals the settings
  // cannot give, one is told: the one needing the fewest men, then one needing a line
  // piece, a rook and a bishop last (themes before motifs on a tie).
  struct Need {
    const char* name;
    const MenNeeds* needs;
  };
  std::vector<Need> needs;
  for (const ThemeRow& row : themeTable())
    if (row.needs.blackMen > 0) needs.push_back({row.name, &row.needs});
  for (const MotifRow& row : motifTable())
    if (row.needs.blackMen > 0) needs.push_back({row.name, &row.needs});
  std::stable_sort(needs.begin(), needs.end(),
                   [](const Need& a, const Need& b) {
                     const MenNeeds &x = *a.needs, &y = *b.needs;
                     if (x.blackMen != y.blackMen) return x.blackMen < y.blackMen;
                     if (x.rookAndBishop != y.rookAndBishop) return y.rookAndBishop;
                     return x.blackLines > y.blackLines;
                   });
  for (const Need& need : needs) {
    const MenNeeds& n = *need.needs;
    const bool possible =
        men >= n.blackMen && lines >= n.blackLines && (!n.rookAndBishop || (orthogonal && diagonal && lines >= 2));
    QualityGoals one;
    addThemeGoal(one, need.name);
    if ((goals.themes & one.themes) != 0 && !possible)
      return goalText(one, Goal::kThemes) + " refuses every problem: it needs " + n.words +
             ", and " + name + " does not give them";
  }
  return "";
}

// The most White moves that give check in any position of `settings`' White men: a
// mate gives check, so this bounds the mates after one defence. A man checks
// directly from few squares: a knight, bishop or rook from at most 2 of those it
// reaches (where its lines cross the king's), a queen from 12, a pawn with all of its
// 12 moves, the king never. Every move of a man may uncover a check, but each White
// queen, rook or bishop has at most one man of its own side between it and the king.
std::int64_t maxWhiteCheckingMoves(const MaterialSettings& s) {
  struct Kind {
    std::int32_t count;
    std::int64_t moves;   // its most moves (as maxWhiteMoves counts them)
    std::int64_t direct;  // its most moves that check by themselves
  };
  const Kind kinds[] = {{1, 8, 0},
                        {s.whitePawnCount, 12, 12},
                        {s.whiteKnightCount, 8, 2},
                        {s.whiteBishopCount, 13, 2},
                        {s.whiteRookCount, 14, 2},
                        {s.whiteQueenCount, 27, 12}};
  std::int64_t bound = 0;
  std::vector<std::int64_t> uncovering;  // what each man adds when its moves uncover a check
  for (const Kind& k : kinds)
    for (std::int32_t i = 0; i < k.count; ++i) {
      bound += k.direct;
      uncovering.push_back(k.moves - k.direct);
    }
  const std::size_t lines = static_cast<std::size_t>(
      std::max(0, s.whiteBishopCount) + std::max(0, s.whiteRookCount) + std::max(0, s.whiteQueenCount));
  std::sort(uncovering.begin(), uncovering.end(), std::greater<>());
  for (std::size_t i = 0; i < std::min(lines, uncovering.size()); ++i) bound += uncovering[i];
  return bound;
}

}  // namespace

std::string goalsBeyondSettings(const QualityGoals& goals, const MaterialSettings& settings, VerdictKind kind,
                                const std::string& name) {
  if (const std::string why = threatThemesBeyondKind(goals, kind); !why.empty()) return why;
  if (goals.noKingKey && settings.requiredKeyPiece == kKing)
    return "--no-king-key refuses every problem: " + name + " asks for king keys (line 14)";
  // A variation is a defence, and a defence a legal Black move; a try is a White first move;
  // a model mate answers a defence, and a mate is a checking move.
  const std::int64_t blackMoves = maxBlackMoves(settings);
  if (goals.minVariations > blackMoves)
    return "--min-variations " + std::to_string(goals.minVariations) + " refuses every problem: the Black material of " +
           name + " never has more than " + std::to_string(blackMoves) + " legal moves";
  if (goals.minBlackDefences > blackMoves)
    return "--min-black-defences " + std::to_string(goals.minBlackDefences) +
           " refuses every problem: the Black material of " + name + " never has more than " +
           std::to_string(blackMoves) + " legal moves";
  const std::int64_t whiteMoves = maxWhiteMoves(settings);
  if (goals.minTries > whiteMoves - 1)
    return "--min-tries " + std::to_string(goals.minTries) + " refuses every problem: the White material of " + name +
           " never has more than " + std::to_string(whiteMoves) + " legal first moves, the key among them";
  const std::int64_t checks = maxWhiteCheckingMoves(settings);
  if (goals.minModelMates > blackMoves * checks)
    return "--model-mates " + std::to_string(goals.minModelMates) + " refuses every problem: the material of " + name +
           " never gives more than " + std::to_string(blackMoves) + " defences with " + std::to_string(checks) +
           " mates (checking moves) after each, " + std::to_string(blackMoves * checks) + " in all";
  return themeGoalsBeyondSettings(goals, settings, name);
}

RunLifecycle::RunLifecycle(RunRequest request)
    : request_(std::move(request)), state_(std::make_unique<EngineState>()) {}

RunLifecycle::~RunLifecycle() = default;

RunReport RunLifecycle::prepare() {
  RunReport report;
  const std::filesystem::path& dir = request_.dir;
  try {
    MaterialSettingsFile settings = readMaterialSettings(dir);
    const std::string path = settings.file.path.string();
    if (settings.file.created) report.messages.push_back(path + " did not exist; created it with default settings");
    state_->settings = std::move(settings.settings);
    // How a line was read comes first: it may be what explains a fault.
    for (const std::string& note : settingsNotes(state_->settings)) report.messages.push_back(path + ": " + note);
    const std::vector<std::string> faults = validateMaterialSettings(state_->settings);
    if (!faults.empty()) {
      for (const std::string& fault : faults) report.messages.push_back(path + ": " + fault);
      report.fail(RunStatus::kBadInput, "nothing composed; correct the settings and start again");
      return report;
    }
    if (request_.limits.anyKeyPiece && state_->settings.requiredKeyPiece != 0)
      report.messages.push_back("--any-key-piece changes nothing here: line 14 of " + path + " asks for keys by one piece (\"" +
                                state_->settings.keyPieceName +
                                "\"); only with \"любая\" may each problem have its key by any piece");
    // Refused before anything is written: no collection file, no lock.
    if (const std::string why = goalsBeyondSettings(request_.limits.goals, state_->settings, request_.limits.kind);
        !why.empty()) {
      report.fail(RunStatus::kBadInput, why);
      return report;
    }
    // The search, left to the score alone, stores what a problemist throws away; a
    // theme asked for is worth nothing in a problem that fails the floor either.
    ComposeLimits& limits = request_.limits;
    if (limits.improve || limits.goals.themes != 0) limits.floor = storeFloor(state_->settings, limits.goals.themes != 0);
    // Held from before the collection is read, so that no other run's problems are
    // missing from this run's copy.
    lock_.emplace(dir);
    collection_ = readProblemCollection(dir).collection;
    checkCollectionWritable(dir);
  } catch (const FileError& e) {
    report.fail(RunStatus::kIoError, std::string(e.what()) + "; nothing composed");
    return report;
  }
  if (request_.jobs > 1) display_ = std::make_unique<EngineState>(*state_);
  return report;
}

std::int32_t RunLifecycle::problemCount() const { return run_ ? run_->problemCount() : collection_.problemCount; }

const EngineState& RunLifecycle::display() const { return display_ ? *display_ : *state_; }

void RunLifecycle::compose(ComposerHost& host, const Loop& loop) {
  // The search makes each problem anew, its key piece with it: with "любая" none fixes
  // the piece for the others (the settings name a piece to ask for one).
  const bool anyKeyPiece = request_.limits.anyKeyPiece || request_.limits.improve;
  run_ = std::make_unique<ComposingRun>(std::move(collection_), request_.dir, state_->settings.requiredKeyPiece,
                                        request_.author, anyKeyPiece, request_.limits.kind);
  try {
    if (loop) {
      seedRandom(*state_, request_.seed);
      loop(*state_, host, *run_);
    } else if (request_.jobs <= 1) {
      seedRandom(*state_, request_.seed);
      composeProblems(*state_, host, request_.limits, *run_);
    } else {
      composeInParallel(*state_, request_.jobs, host, *display_, *run_, request_.limits, request_.seed);
    }
  } catch (const std::bad_alloc&) {
    // what() would read "std::bad_alloc".
    failure_ = "out of memory";
  } catch (const std::exception& e) {
    failure_ = e.what();
  }
}

RunReport RunLifecycle::finish() {
  RunReport report;
  // Every accepted problem must reach the file before we go.
  if (run_ && run_->lastSaveFailed()) {
    const SaveResult again = run_->saveAgain();
    if (!again)
      report.fail(RunStatus::kIoError, again.message + "; " + std::to_string(run_->problemCount()) +
                                           " problems are not all on disk");
  }
  if (!failure_.empty()) report.fail(RunStatus::kIoError, "composing stopped: " + failure_);
  return report;
}

}  // namespace twomover
