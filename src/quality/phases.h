#pragma once
// The phases of a problem (the set play, the play after each try, the play after the
// key) and "the same mate" across them: the same White man, followed through the
// phase's first move, going to the same square and promoting to the same piece.
// Internal to src/quality.
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "quality/judgement.h"

namespace twomover::quality {

struct Phase {
  PhaseId id;  // the set play, a try or the key, with its first move
  const std::vector<BlackMoveLine>* play = nullptr;
  // Of threat play: the phase's threats (none in the set play or after a check), and
  // for a try the try itself (its refutation and the moves the threat still mates after).
  const std::vector<MoveFact>* threats = nullptr;
  const TryLine* tryLine = nullptr;
  // Phases of one group stand for one phase: the counted tries with one refutation are
  // one try to the score. Every other phase is a group of its own.
  int group = 0;
};

// Whether the try counts (a thematic try): quiet, and refuted by a Black man other
// than the king or with play that changes a mate of the play after the key.
bool countedTry(const Judgement& judgement, std::size_t index);

// How many tries the score counts: the counted tries with one refutation count once,
// whichever of them White's list gives first.
std::int32_t countedTryCount(const Judgement& judgement);

// The set play (when Black may move in the diagram), each quiet try in White's list
// order (only the counted ones when asked, grouped by their refutation), then the key.
// Only for a sound judgement; the phases point into it.
std::vector<Phase> phasesOf(const Judgement& judgement, bool countedTriesOnly = false);

// A mate as "the same mate" sees it: where its man stood in the diagram, where it goes,
// the piece it promotes to (0 when none), and the piece it is: a pawn the phase's first
// move promoted mates as a queen in one phase and as a rook in another, and Qe8# is no
// Re8#.
struct MateId {
  int fromFile = 0;
  int fromRow = 0;
  int toFile = 0;
  int toRow = 0;
  PieceCode promotion = 0;
  PieceCode piece = 0;
  auto operator<=>(const MateId&) const = default;
};

MateId mateId(const Phase& phase, const Move& mate);

// The distinct mates of one Black move of a phase, sorted.
std::vector<MateId> mateIds(const Phase& phase, const BlackMoveLine& line);

// Changed and added mates after the key against the set play, on each defence and
// counted in the judgement.
void markChangedAndAddedMates(Judgement& judgement);

}  // namespace twomover::quality
