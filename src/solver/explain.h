#pragma once
// The readable analysis of a position: every White first move with what it leads
// to, and the verdict in words. Slow and thorough (every mating reply is listed,
// so duals show); for showing, not for composing. The library writes it out.
#include <string>
#include <vector>

#include "rules/search_state.h"
#include "solver/general_verdict.h"

namespace twomover {

struct Variation {
  std::string defence;             // "Kf5"
  std::vector<std::string> mates;  // every mating reply, "Qd3"
};

struct FirstMove {
  Move move;
  std::string name;          // "Rd1", "exd8=Q"; left empty where no verdict text names it
  bool captures = false;
  bool givesCheck = false;
  bool noReply = false;      // Black has no legal move after it
  bool mates = false;        // ... and stands in check: mate in one
  int defences = 0;          // Black's legal replies (of a non-solution the search's verdict
  int answered = 0;          // ... counts only those it examined); those answered by mate
  bool kingDefence = false;  // one of them is a king move
  bool threatens = false;    // of a solution: White, moving again, would mate
  std::vector<std::string> threats;  // ... those mates, where named (or taking the king)
  std::vector<Variation> variations;

  bool isSolution() const { return !noReply && defences > 0 && answered == defences; }
};

// Which rule decides the verdict. The order is that of the words: a first move that
// leaves no reply, then the solutions, then the rule against captures.
enum class VerdictReason {
  kSound,
  kNoSolution,
  kMateInOne,       // a first move mates at once
  kStalemateInOne,  // a first move stalemates, and none mates
  kSeveralKeys,
  kKeyCaptures,
  kKeyChecks,
  kKeyThreatens,
  kTooFewDefences,
  kNoKingDefence,
  kCaptureRule,     // a capture that solves nothing has a defence answered by mate
};

// "captureRule": the reason's name in JSON.
std::string reasonCode(VerdictReason reason);

// The reason with the first moves its words name (indices into Analysis::firstMoves).
struct VerdictFinding {
  VerdictReason reason = VerdictReason::kNoSolution;
  std::vector<int> moves;  // the move the rule speaks of; every key of kSeveralKeys
  int ordinaryKey = -1;    // kCaptureRule: the key that is sound without that rule, or -1
};

struct Analysis {
  std::vector<FirstMove> firstMoves;  // White's legal first moves, in list order
  int minDefences = 0;

  // The verdict obtained by applying the rules in order to what was found.
  int keyCount() const;
  // Which rule decides, and the moves it names.
  VerdictFinding finding() const;
  // The finding in words, with the moves it names named: "sound: 1.Rd1!",
  // "rejected: mate in one (1.Qh5#)", "no solution", ...
  std::string words(const VerdictFinding& finding) const;
  std::string verdict() const { return words(finding()); }
};

// "1.Rd1", "1.Qh5#", "1.Qxb7+": a first move as the verdict names it.
std::string firstMoveText(const FirstMove& move);

// "sound: 1.Rd1!": the verdict of a sound problem whose key reads `key` ("1.Rd1").
std::string soundVerdictText(const std::string& key);

// The general verdict in words, with the diagram on state.board: "sound: 1.Rd1!",
// "rejected: short mate (1.Qh5#)", "rejected: 2 keys (1.Rd1, 1.Qb7+)", "no solution".
std::string generalVerdictText(SearchState& state, const GeneralVerdict& verdict);

// White's legal first move `first` in the diagram on state.board (it comes back
// unchanged): its algebraic name ("Rd1"), and whether it gives check.
std::string firstMoveName(SearchState& state, const Move& first);
bool firstMoveChecks(SearchState& state, const Move& first);

// "2.Qd3#, 2.Qe4#": names after a move number.
std::string movesText(const std::vector<std::string>& names, const std::string& prefix);

// Works on state.board (White to move, Black not in check); the board is restored.
// Complete: every defence with every mate (for showing the solution).
Analysis analysePosition(SearchState& state);

struct StatedVerdict {
  VerdictReason reason = VerdictReason::kNoSolution;
  std::string text;  // as Analysis::verdict words it
};

// solveMateInTwo on state.board, with its verdict in words stated from what the
// search found out; only the moves the words name are named. Leaves keyCount,
// foundKey and keyPiece as the solve leaves them; the board is restored.
StatedVerdict stateVerdict(SearchState& state);

// The algebraic name of the key that a solve with keyCount 1 recorded ("Rd1",
// "c8=Q"), with the solved position still on the board.
std::string recordedKeyName(SearchState& state);

}  // namespace twomover
