#include "quality/repeat_play.h"

#include <memory>

#include "quality/key_play.h"
#include "quality/phases.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "solver/verdict_kinds.h"

namespace twomover {
namespace {

// `m` as "the same mate" names it, with the kind of its man in the diagram.
PlayStep stepOf(const quality::Phase& phase, const Board& diagram, const Move& m) {
  const quality::MateId id = quality::mateId(phase, m);
  return {diagram[id.fromFile][id.fromRow],
          static_cast<std::int8_t>(id.fromFile),
          static_cast<std::int8_t>(id.fromRow),
          static_cast<std::int8_t>(id.toFile),
          static_cast<std::int8_t>(id.toRow),
          id.promotion};
}

std::optional<ProblemPlay> judgePlay(SearchState& s, VerdictKind kind, const Board& board) {
  try {
    parseFen(placementOf(board));  // one king each, no pawn on the first or last rank
  } catch (const FenError&) {
    return std::nullopt;
  }
  s.board = board;
  s.minDefences = 0;
  blackKingInCheck(s);
  if (s.inCheck != 0 || !isSoundOfKind(s, kind)) return std::nullopt;
  std::vector<KeyPlayLine> lines;
  const KeyPlay keyPlay = judgeKeyPlay(s, &lines);
  if (!keyPlay.sound) return std::nullopt;
  const quality::Phase diagram{{PhaseKind::kSetPlay, {}}};
  const quality::Phase afterKey{{PhaseKind::kKey, MoveFact{keyPlay.key}}};
  ProblemPlay play;
  play.key = stepOf(diagram, board, keyPlay.key);
  for (const KeyPlayLine& line : lines) {
    std::vector<PlayStep> mates;
    for (const Move& mate : line.mates) mates.push_back(stepOf(afterKey, board, mate));
    play.lines.emplace_back(stepOf(diagram, board, line.defence), std::move(mates));
  }
  return play;
}

}  // namespace

PlayOfBoard repeatPlayOf(VerdictKind kind) {
  auto scratch = std::make_shared<SearchState>();
  return [scratch, kind](const Board& board) { return judgePlay(*scratch, kind, board); };
}

}  // namespace twomover
