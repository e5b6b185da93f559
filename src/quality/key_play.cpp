#include "quality/key_play.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "quality/play.h"
#include "rules/legal.h"
#include "rules/position.h"

namespace twomover {
namespace {

using quality::countFlights;
using quality::PlyLists;

// After White's first move `m` (made at kKeyLevel): every Black reply with all its
// mates, as sorted lists; false as soon as one reply has none (then `m` does not solve).
bool everyReplyMated(SearchState& s, PlyLists& lists, std::vector<std::vector<std::int64_t>>& mateSets,
                     std::vector<std::int64_t>& forceMates, std::vector<std::int64_t>& pieceMates, KeyPlay& play,
                     std::vector<KeyPlayLine>* lines) {
  legalMovesInto(s, kBlack, lists.black);
  const MoveList& replies = lists.black;
  if (replies.count == 0) return false;
  mateSets.clear();
  forceMates.clear();
  pieceMates.clear();
  if (lines) lines->clear();
  play.duals = 0;
  std::vector<Move>& mates = lists.mateScratch;
  for (int i = 1; i <= replies.count; ++i) {
    quality::matesAfterBlackMove(s, lists, replies[i], mates);
    if (mates.empty()) return false;
    if (lines) lines->push_back({replies[i], mates});
    std::vector<std::int64_t> set;
    bool dual = false;
    for (const Move& mate : mates) {
      set.push_back(quality::moveOrder(mate));
      dual = dual || !sameSquares(mate, mates.front());
    }
    play.duals += dual;
    std::sort(set.begin(), set.end());
    if (replies[i].mover != -kKing) forceMates.insert(forceMates.end(), set.begin(), set.end());
    if (const PieceCode man = typeOf(replies[i].mover); man == kKnight || man == kBishop || man == kRook || man == kQueen)
      pieceMates.insert(pieceMates.end(), set.begin(), set.end());
    mateSets.push_back(std::move(set));
  }
  play.defences = replies.count;
  play.flightsAfter = countFlights(replies);
  return true;
}

std::int32_t distinctCount(std::vector<std::int64_t>& values) {
  std::sort(values.begin(), values.end());
  return static_cast<std::int32_t>(std::unique(values.begin(), values.end()) - values.begin());
}

}  // namespace

KeyPlay judgeKeyPlay(SearchState& s, std::vector<KeyPlayLine>* lines) {
  KeyPlay play;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      play.men += s.board[f][r] != kEmpty;
      play.blackMen += s.board[f][r] < 0;
    }
  play.sound = s.keyCount == 1;
  if (lines) lines->clear();
  if (!play.sound) return play;
  const KeyMove found = s.foundKey;
  auto lists = std::make_unique<PlyLists>();

  startAtDiagram(s, kBlack);
  legalMovesInto(s, kBlack, lists->black);
  play.flightsBefore = countFlights(lists->black);

  startAtDiagram(s, kWhite);
  legalMovesInto(s, kWhite, lists->first);
  std::vector<std::vector<std::int64_t>> mateSets;
  std::vector<std::int64_t> forceMates, pieceMates;
  for (int i = 1; i <= lists->first.count; ++i) {
    const Move m = lists->first[i];
    if (m.fromFile != found.fromFile || m.fromRow != found.fromRow || m.toFile != found.toFile || m.toRow != found.toRow)
      continue;
    const MoveScope made(s, kKeyLevel, m);
    if (!everyReplyMated(s, *lists, mateSets, forceMates, pieceMates, play, lines)) continue;
    play.key = m;
    break;
  }
  std::sort(mateSets.begin(), mateSets.end());
  play.variations = static_cast<std::int32_t>(std::unique(mateSets.begin(), mateSets.end()) - mateSets.begin());
  // Within one phase the same mate is the same move.
  play.blackForceMates = distinctCount(forceMates);
  play.pieceForceMates = distinctCount(pieceMates);
  play.promotionKey = typeOf(play.key.mover) == kPawn && typeOf(play.key.placed) != kPawn;
  play.kingKey = play.key.mover == kKing;
  return play;
}

bool everyReplyMatedAfter(SearchState& s, const Move& key, std::vector<KeyPlayLine>& lines) {
  lines.clear();
  auto lists = std::make_unique<PlyLists>();
  startAtDiagram(s, kWhite);
  legalMovesInto(s, kWhite, lists->first);
  for (int i = 1; i <= lists->first.count; ++i) {
    const Move m = lists->first[i];
    if (!sameMove(m, key)) continue;
    std::vector<std::vector<std::int64_t>> mateSets;
    std::vector<std::int64_t> forceMates, pieceMates;
    KeyPlay play;
    const MoveScope made(s, kKeyLevel, m);
    return everyReplyMated(s, *lists, mateSets, forceMates, pieceMates, play, &lines);
  }
  return false;
}

}  // namespace twomover
