#pragma once
// Quality goals: what a sound problem must also be for a run to keep it, and what the
// improvement search climbs toward. They only decide whether a problem is kept; the
// verdict stays the solver's. Every goal is one row of one table: its option, whether
// it is set, whether a judgement meets it, how far a problem falls short of it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quality/judgement.h"
#include "quality/key_play.h"
#include "solver/verdict_kinds.h"

namespace twomover {

struct QualityGoals {
  std::int32_t minScore = 0;       // the judgement's score at least this; 0: no goal
  bool dualFree = false;           // no defence answered by a dual (minor duals allowed)
  bool noPromotionKey = false;
  bool noKingKey = false;
  bool flightGiving = false;       // the key gives the Black king a flight
  std::int32_t minVariations = 0;  // distinct mating answers after the key; 0: no goal
  std::int32_t minTries = 0;       // tries (first moves that one defence refutes); 0: no goal
  std::int32_t minModelMates = 0;  // (defence, model mate) pairs; 0: no goal
  bool miniature = false;          // at most 7 men
  // The themes and motifs a problem must show, a bit each: Theme t at bit t, Motif m at
  // bit kMotifGoalShift + m (a motif shows when one (defence, mate) pair after the key
  // has it). 0: no goal.
  std::int32_t themes = 0;
  std::int32_t minBlackDefences = 0;  // defences by Black men other than the king; 0: no goal
  bool noLoneKing = false;            // Black has a man besides the king
  // Distinct sets of mates answering defences by Black men other than the king; 0: no goal.
  std::int32_t minBlackForce = 0;
  // Distinct mates answering defences by Black knights, bishops, rooks or queens; 0: no goal.
  std::int32_t minPieceForce = 0;
  // The piece the key must be made by (the settings' or the run's); 0: any. No option
  // sets it: it comes with the run.
  std::int32_t keyPiece = 0;

  // False for the plain run: then nothing is judged and every sound problem is kept.
  bool any() const;
};

// The goals one by one, in the order of the table; a bit per goal in a GoalMisses.
enum class Goal : int {
  kMinScore,
  kDualFree,
  kNoPromotionKey,
  kNoKingKey,
  kFlightGiving,
  kMinVariations,
  kMinTries,
  kModelMates,
  kMiniature,
  kThemes,
  kMinBlackDefences,
  kNoLoneKing,
  kMinBlackForce,
  kMinPieceForce,
  kKeyPiece,
};
inline constexpr int kGoalCount = 15;
inline constexpr int kMotifGoalShift = 20;
static_assert(kThemeCount <= kMotifGoalShift && kMotifGoalShift + kMotifCount <= 31,
              "the theme and motif goals must each have a bit of their own");

// Adds the theme or motif `name` (as in themeName, motifName; any case) to the theme
// goal; false when nothing has that name.
bool addThemeGoal(QualityGoals& goals, std::string_view name);
// Every name addThemeGoal takes: the themes, then the motifs.
std::vector<std::string> themeGoalNames();

// One goal: a flag or a least count in QualityGoals, and how a problem is held to it.
struct GoalRow {
  Goal goal;
  std::string_view option;     // "--dual-free"; empty for a goal no option sets
  std::string_view valueName;  // "N" for a count; empty for a flag
  std::string_view help;
  bool QualityGoals::*flag;          // the flag, or nullptr for a count
  std::int32_t QualityGoals::*count;  // the count (0: not set), or nullptr for a flag
  std::int32_t most;                 // the largest count an option takes; 0: no bound
  bool (*meets)(const QualityGoals&, const Judgement&);
  // Steps short of the goal, from the whole judgement and from the play after the key
  // alone (nullptr: the play after the key does not tell; the judgement is needed).
  std::int32_t (*shortOfJudgement)(const QualityGoals&, const Judgement&);
  std::int32_t (*shortOfPlay)(const QualityGoals&, const KeyPlay&);
};

// Every goal, in the order of the options.
std::span<const GoalRow> goalTable();
const GoalRow& goalRow(Goal goal);

// Which goals a judgement misses; none when it meets them all.
class GoalMisses {
 public:
  void add(Goal goal) { bits_ |= 1u << static_cast<int>(goal); }
  bool has(Goal goal) const { return (bits_ >> static_cast<int>(goal)) & 1u; }
  bool none() const { return bits_ == 0; }

 private:
  std::uint32_t bits_ = 0;
};

bool goalIsSet(const QualityGoals& goals, Goal goal);

// A judgement that is not sound misses every goal that is set.
GoalMisses missedGoals(const QualityGoals& goals, const Judgement& judgement);
inline bool meetsGoals(const QualityGoals& goals, const Judgement& judgement) {
  return missedGoals(goals, judgement).none();
}

// How far a sound problem is from the goals, in steps: one for each goal of yes or no
// that it misses, and for the counted goals one for each unit short (each defence with
// a dual, each variation, try or model mate missing, each man over seven, each five
// points of score). 0: it meets them all. The improvement search climbs this.
std::int32_t goalShortfall(const QualityGoals& goals, const Judgement& judgement);
// The same from the play after the key alone; it must not be asked when
// goalsNeedJudgement (the score, tries and model mates are not in it).
std::int32_t goalShortfall(const QualityGoals& goals, const KeyPlay& play);
bool goalsNeedJudgement(const QualityGoals& goals);
// Why problems of `kind` can never meet the goals' themes of threat play ("" when the
// goals ask for none, or the problems are threat problems).
std::string threatThemesBeyondKind(const QualityGoals& goals, VerdictKind kind);

// The goal as its option names it: "--dual-free", "--min-score 60",
// '--theme "black correction" --theme grimshaw'; the key piece as
// "the key piece of the settings".
std::string goalText(const QualityGoals& goals, Goal goal);
// The goals that are set, as options: "--dual-free --no-promotion-key"; "" for none.
std::string goalsText(const QualityGoals& goals);

// How many sound problems missed each goal (a problem may miss several).
using GoalMissCounts = std::array<std::int64_t, kGoalCount>;
void countMisses(GoalMissCounts& counts, GoalMisses misses);

}  // namespace twomover
