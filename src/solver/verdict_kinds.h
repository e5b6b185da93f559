#pragma once
// The kinds of verdict a position is held to, one row each: how the decision is
// made, which verdict is the full one, how it is worded, which threat test and
// which test of a defence go with it, and whether the judgement reads threat play.
// Every choice between the kinds is asked of this table.
#include <array>
#include <cstdint>
#include <string>

#include "rules/search_state.h"

namespace twomover {

enum class VerdictKind : std::int8_t {
  kBlock,   // the solver's rules (solver.h): the key must not threaten, capture or check
  kAnyKey,  // any orthodox mate in two, whatever its key does (general_verdict.h)
  kThreat,  // what a composing run of threat problems keeps: a sound mate in two whose
            // key is quiet and threatens, with enough defences against the threat
};

// How White's threat after a first move is found.
enum class ThreatTest : std::int8_t {
  // testThreat (solver.h): White moves again at once; Black may still take a
  // double-stepped key pawn en passant. A threat rejects the key.
  kWhiteMovesAgain,
  // threatsOf (general_verdict.h): Black passes, which ends any right to take the
  // first move's pawn en passant.
  kBlackPasses,
};

// Which Black replies to the key are its defences.
enum class DefenceTest : std::int8_t {
  kEveryReply,     // every legal reply
  kNoThreatMates,  // the replies after which no threat mates (defencesAfter)
};

// The verdict that tells everything: solveMateInTwo's keyCount, or solveGeneral's keys.
enum class FullVerdict : std::int8_t { kKeyCount, kGeneral };

struct VerdictKindRow {
  VerdictKind kind;
  const char* name;
  // The decision form. True when state.board is sound of this kind (a block or a
  // threat problem with at least state.minDefences defences after the key; any mate
  // in two whatever its defences): keyCount is then 1 and foundKey / keyPiece are the
  // key's; when false keyCount is not 1. Stops as soon as the answer is known; the
  // board comes back unchanged.
  bool (*isSound)(SearchState&);
  FullVerdict full;
  // The verdict in words, with the diagram on state.board (it comes back unchanged):
  // "sound: 1.Rd1!", "rejected: 2 keys (1.Rd1, 1.Qb7+)", "no solution", ...
  std::string (*words)(SearchState&);
  ThreatTest threats;
  DefenceTest defences;
  // The judgement reads the key's threats and keeps apart the replies after which a
  // threat still mates (no variations).
  bool threatPlay;
};

inline constexpr int kVerdictKindCount = 3;
const std::array<VerdictKindRow, kVerdictKindCount>& verdictKindTable();
const VerdictKindRow& verdictKind(VerdictKind kind);

inline bool isSoundOfKind(SearchState& state, VerdictKind kind) { return verdictKind(kind).isSound(state); }
inline std::string verdictWords(SearchState& state, VerdictKind kind) { return verdictKind(kind).words(state); }
inline bool readsThreatPlay(VerdictKind kind) { return verdictKind(kind).threatPlay; }

// The key-piece rule: a key made by `keyPiece` is allowed where `required` (a piece
// code, 0 for any piece) asks for it.
inline bool keyPieceAllowed(std::int32_t required, std::int32_t keyPiece) {
  return required == 0 || keyPiece == required;
}

}  // namespace twomover
