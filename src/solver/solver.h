#pragma once
// The mate-in-two search and its verdict.
//
// Verdict (`keyCount`): 0 at the start; every White first move that is a
// solution (each Black defence answered by mate) and passes the rules adds 1;
// a rejection assigns -100. Only exactly 1 is a sound problem. The rules, in the
// order in which they act:
//   1. a first move that leaves Black no legal reply: -100, and nothing more is tried;
//   2. a capturing first move one of whose defences is answered by mate: -100;
//   3. a solution that threatens mate (White moving twice): -100;
//   4. a solution with fewer defences than minDefences: -100;
//   5. a solution with a king-move defence: +1, and the key is recorded in
//      `foundKey` / `keyPiece` when the counter becomes exactly 1;
//      a solution without one: -100 (a second solution makes the problem cooked);
//   6. a counted solution that gives check: -100.
// The board comes back unchanged square for square.
#include <tuple>
#include <vector>

#include "rules/search_state.h"

namespace twomover {

// What the search learnt about one White first move, for stating its verdict in
// words. A first move is followed until its fate is settled; for the words a
// capturing one also until it is known whether it solves.
struct CandidateFinding {
  Move move;
  bool noReply = false;   // Black has no legal reply (rule 1; the search stops there)
  bool captures = false;
  int defences = 0;       // Black's legal defences examined: all of them for a solution
  int answered = 0;       // ... of which White mates after (a solution: every one)
  Move answeredDefence;   // of a capture: the first defence answered by mate (rule 2)
  bool threat = false;    // of a quiet solution: it threatens mate (rule 3)
  bool kingDefence = false;  // of a quiet solution: a defence is a king move
};

// What the rules ask of one White first move, however it was found out.
struct CandidateFacts {
  bool noReply = false;          // Black has no legal reply
  bool captures = false;
  bool captureAnswered = false;  // of a capture: a defence is answered by mate
  bool solution = false;         // every defence is answered by mate
  bool threatens = false;        // of a quiet solution: it threatens mate
  int defences = 0;              // of a quiet solution: Black's legal defences
  bool kingDefence = false;      // of a quiet solution: a defence is a king move
  bool givesCheck = false;       // read only of a quiet solution with a king-move defence
};

// The effect of one first move on keyCount, applied in this order: rejectBefore
// sets -100; increment adds 1 (the key is recorded at exactly 1); rejectAfter sets
// -100. A first move that leaves no reply sets -100 and ends the search.
struct CandidateEffect {
  bool deferred = false;  // left unjudged by the decision form: it could not count cleanly
  bool noReply = false;
  bool rejectBefore = false;
  bool increment = false;
  bool rejectAfter = false;

  bool rejects() const { return noReply || rejectBefore || rejectAfter; }
  bool countsCleanly() const { return increment && !rejectBefore && !rejectAfter; }
};

// The rules above, the one statement of them: what a first move does to keyCount.
CandidateEffect blockRuleEffect(const CandidateFacts& facts, int minDefences);
// Applies `effect` to `keyCount`; true when the counter has just become exactly 1, so
// that the first move is the key to record.
bool applyBlockRuleEffect(std::int32_t& keyCount, const CandidateEffect& effect);

// After a key candidate (Black to move, the key made at kKeyLevel):
// threatFlag = 1 when White, moving again, mates at once. Taking the Black king
// (the candidate gave check) counts as such a mate. Black may take a double-stepped
// key pawn en passant only while it still stands where it landed.
void testThreat(SearchState& state);
// The same test, and every such mating move (taking the king included), in the order
// of White's generated moves.
std::vector<Move> threatsAfterCandidate(SearchState& state);

// After a Black defence, with White's legal moves in the current list (count >= 1):
// mateFound = 1 when one of them mates.
void testMatingReply(SearchState& state);

// The full verdict. Leaves keyCount, foundKey and keyPiece (the last two meaningful
// when keyCount is 1), and White's legal first moves in the current list.
void solveMateInTwo(SearchState& state);
// The same, and what it learnt about each first move it tried, in list order.
void solveMateInTwoWithFindings(SearchState& state, std::vector<CandidateFinding>& findings);

// The question the composer asks: does solveMateInTwo end with keyCount exactly 1?
// Stops as soon as the answer is known. When true, foundKey and keyPiece are those
// of the full solve and keyCount is 1; when false, keyCount is not 1 (but not
// necessarily the full solve's value). The board comes back unchanged.
bool isSoundProblem(SearchState& state);

// The solver's results (keyCount, foundKey, keyPiece) kept while a judgement solves
// other positions, and handed back as they were when it ends.
class KeptSolverResults {
 public:
  explicit KeptSolverResults(SearchState& state) : state_(state), kept_(results(state)) {}
  ~KeptSolverResults() { results(state_) = kept_; }
  KeptSolverResults(const KeptSolverResults&) = delete;
  KeptSolverResults& operator=(const KeptSolverResults&) = delete;

 private:
  static std::tuple<std::int32_t&, KeyMove&, std::int32_t&> results(SearchState& s) {
    return std::tie(s.keyCount, s.foundKey, s.keyPiece);
  }
  SearchState& state_;
  const std::tuple<std::int32_t, KeyMove, std::int32_t> kept_;
};

}  // namespace twomover
