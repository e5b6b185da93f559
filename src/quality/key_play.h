#pragma once
// The play after the key in the few terms a composing run's goals ask about most
// (variations, duals, the kind of key, flights), without the tries, the set play,
// the names or the purity of mates that make the whole judgement several times
// slower. The improvement search asks this of every sound candidate it meets.
#include <cstdint>
#include <vector>

#include "rules/search_state.h"

namespace twomover {

struct KeyPlay {
  bool sound = false;
  Move key;                       // for a promotion key, the piece that solves
  std::int32_t defences = 0;      // legal Black replies to the key
  std::int32_t variations = 0;    // distinct sets of mates among them
  // Distinct mates that answer defences by Black men other than the king.
  std::int32_t blackForceMates = 0;
  // Of those, the mates after defences by a Black knight, bishop, rook or queen.
  std::int32_t pieceForceMates = 0;
  std::int32_t duals = 0;         // defences answered by mates from or to different squares
  std::int32_t flightsBefore = 0;
  std::int32_t flightsAfter = 0;
  bool promotionKey = false;
  bool kingKey = false;
  std::int32_t men = 0;
  std::int32_t blackMen = 0;      // the Black king included
  bool flightGivingKey() const { return flightsAfter > flightsBefore; }
  // Defences by Black men other than the king: every defence that is not a flight.
  std::int32_t blackForceDefences() const { return defences - flightsAfter; }
  bool loneKing() const { return blackMen == 1; }
};

// One Black reply to the key and White's mates after it, in list order.
struct KeyPlayLine {
  Move defence;
  std::vector<Move> mates;
};

// The play of state.board, whose verdict the solver has just left in the state
// (keyCount, foundKey: isSoundProblem or solveMateInTwo on this very board). Each
// field equals the one of judgePosition's Judgement. With `lines`, a sound problem's
// replies to the key and their mates go there too. The board comes back unchanged.
KeyPlay judgeKeyPlay(SearchState& state, std::vector<KeyPlayLine>* lines = nullptr);

// Whether `key` is a legal first move on state.board after which every Black reply is
// mated, with the replies and their mates in `lines`; no verdict is asked (another key
// may solve too). The board comes back unchanged.
bool everyReplyMatedAfter(SearchState& state, const Move& key, std::vector<KeyPlayLine>& lines);

}  // namespace twomover
