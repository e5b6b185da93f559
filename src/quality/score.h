#pragma once
// The weights of the score: one row per term, the points it adds (or takes) each
// time it occurs, how many occurrences count, and why. The README's table is this one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace twomover {

struct Judgement;

// The terms of the score, one a row of its table, in the table's order (the README's).
enum class ScoreTerm : std::uint8_t {
  kPromotionKey,
  kKingKey,
  kCheckingKey,
  kCapturingKey,
  kFlightTakingKey,
  kOnlyTakesFlights,
  kFlightGivingKey,
  kSacrificeKey,
  kLoneKing,
  kNoBlackForce,
  kDeadWood,
  kIdleAfterKey,
  kDual,
  kMinorDual,
  kDoubleThreat,
  kNoDefence,
  kRepeatedMate,
  kOneMate,
  kTwoMates,
  kHeavyWhite,
  kBlackForceMate,
  kPieceDefenceMate,
  kLineEffect,
  kBatteryMate,
  kVariation,
  kTry,
  kGrimshaw,
  kNovotny,
  kHalfPin,
  kBlackCorrection,
  kPromotionChoice,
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
  kCount,
};

struct ScoreWeight {
  const char* term;
  std::int32_t points;     // per occurrence; negative for a flaw
  std::int32_t countedUpTo;  // occurrences beyond this add nothing
  const char* reason;
};

// A sound problem's raw sum starts here; the terms move it up or down, and it is kept
// within 0 to 100.
inline constexpr std::int32_t kRawBase = 30;
// The terms of changed play between phases (changed mates, transferred mate,
// reciprocal and cyclic change, Zagoruiko; in threat play Dombrovskis, Le Grand and
// changed threat) add at most this much together.
inline constexpr std::int32_t kChangedPlayCap = 16;
// Content first: a problem with dead wood, and one whose Black has a lone king (in
// effect) or no mate after a move of a man other than the king, scores at most this.
inline constexpr std::int32_t kThinCeiling = 55;
// The score puts the raw sum in a band: problems with a dual in kDualBandBottom to
// kDualBandTop (above 0, which says "not sound"), dual-free ones in
// kDualFreeBandBottom to 100.
inline constexpr std::int32_t kDualBandBottom = 1;
inline constexpr std::int32_t kDualBandTop = 29;
inline constexpr std::int32_t kDualFreeBandBottom = 30;

std::span<const ScoreWeight> scoreWeights();

// The score from the other fields (0 when not sound); judgePosition fills
// Judgement::score with it. The weights are the table in the README.
std::int32_t problemScore(const Judgement& judgement);

// The tries the score counts: quiet ones, each refutation once.
std::int32_t countedTries(const Judgement& judgement);

// The merit and flaw words of a sound judgement, as judgePosition fills them.
void describeMeritsAndFlaws(Judgement& judgement);

// The kind of a merit word, whatever its count: "tries" for "try" and for
// "4 tries", "model mates" for "2 model mates". A merit without a count is a
// kind of its own ("dual-free").
std::string meritKind(std::string_view merit);

}  // namespace twomover
