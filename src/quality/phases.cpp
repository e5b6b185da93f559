#include "quality/phases.h"

#include <algorithm>
#include <iterator>

#include "quality/play.h"

namespace twomover::quality {

namespace {

// A Black move answered in the try's play and after the key by disjoint mates.
bool changesAKeyMate(const Judgement& j, const TryLine& t) {
  const Phase tryPhase{{PhaseKind::kTry, t.move}, &t.play, &t.threats, &t};
  const Phase key{{PhaseKind::kKey, j.key}, &j.defences, &j.threats, nullptr};
  for (const BlackMoveLine& line : t.play) {
    if (line.mates.empty()) continue;
    for (const BlackMoveLine& after : j.defences) {
      if (!sameMove(after.move.move, line.move.move) || after.mates.empty()) continue;
      const std::vector<MateId> then = mateIds(tryPhase, line), now = mateIds(key, after);
      std::vector<MateId> common;
      std::set_intersection(now.begin(), now.end(), then.begin(), then.end(), std::back_inserter(common));
      if (common.empty()) return true;
    }
  }
  return false;
}

// The group of try `index` among the counted tries: the index of the first counted try
// with its refutation. Only equality of groups means anything, so the order of White's
// list decides nothing.
std::size_t refutationGroup(const Judgement& j, std::size_t index) {
  for (std::size_t earlier = 0; earlier < index; ++earlier)
    if (countedTry(j, earlier) && sameMove(j.tries[earlier].refutation.move, j.tries[index].refutation.move))
      return earlier;
  return index;
}

}  // namespace

bool countedTry(const Judgement& j, std::size_t index) {
  const TryLine& t = j.tries[index];
  return t.quiet && (t.refutation.move.mover != -kKing || changesAKeyMate(j, t));
}

std::int32_t countedTryCount(const Judgement& j) {
  std::int32_t count = 0;
  for (std::size_t i = 0; i < j.tries.size(); ++i) count += countedTry(j, i) && refutationGroup(j, i) == i;
  return count;
}

std::vector<Phase> phasesOf(const Judgement& j, bool countedTriesOnly) {
  std::vector<Phase> phases;
  // The set play is group 0, the tries 1 on, the key last.
  if (!j.setPlay.empty()) phases.push_back({{PhaseKind::kSetPlay, {}}, &j.setPlay, nullptr, nullptr, 0});
  for (std::size_t i = 0; i < j.tries.size(); ++i) {
    const TryLine& t = j.tries[i];
    // A check or a capture is no phase: no change of play is read against it.
    if (!t.quiet || (countedTriesOnly && !countedTry(j, i))) continue;
    const std::size_t group = countedTriesOnly ? refutationGroup(j, i) : i;
    phases.push_back({{PhaseKind::kTry, t.move}, &t.play, &t.threats, &t, 1 + static_cast<int>(group)});
  }
  phases.push_back({{PhaseKind::kKey, j.key}, &j.defences, &j.threats, nullptr, 1 + static_cast<int>(j.tries.size())});
  return phases;
}

MateId mateId(const Phase& phase, const Move& m) {
  MateId id{m.fromFile, m.fromRow, m.toFile, m.toRow, 0, typeOf(m.mover)};
  const Move& first = phase.id.first.move;
  if (phase.id.hasFirstMove() && first.toFile == m.fromFile && first.toRow == m.fromRow) {
    id.fromFile = first.fromFile;
    id.fromRow = first.fromRow;
  }
  if (typeOf(m.mover) == kPawn && typeOf(m.placed) != kPawn && typeOf(m.placed) != kEnPassant)
    id.promotion = typeOf(m.placed);
  return id;
}

std::vector<MateId> mateIds(const Phase& phase, const BlackMoveLine& line) {
  std::vector<MateId> ids;
  for (const MateLine& mate : line.mates) ids.push_back(mateId(phase, mate.mate.move));
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

void markChangedAndAddedMates(Judgement& j) {
  j.changedMates = j.addedMates = 0;
  const std::vector<Phase> phases = phasesOf(j);
  const Phase& key = phases.back();
  const Phase* set = j.setPlay.empty() ? nullptr : &phases.front();
  for (BlackMoveLine& line : j.defences) {
    line.changed = line.added = false;
    if (line.mates.empty()) continue;
    const BlackMoveLine* before = nullptr;
    for (const BlackMoveLine& b : j.setPlay)
      if (sameMove(b.move.move, line.move.move)) before = &b;
    if (set == nullptr || before == nullptr || before->mates.empty()) {
      line.added = true;
      ++j.addedMates;
      continue;
    }
    const std::vector<MateId> now = mateIds(key, line), then = mateIds(*set, *before);
    std::vector<MateId> common;
    std::set_intersection(now.begin(), now.end(), then.begin(), then.end(), std::back_inserter(common));
    if (common.empty()) {
      line.changed = true;
      ++j.changedMates;
    }
  }
}

}  // namespace twomover::quality

namespace twomover {

std::string phaseName(const PhaseId& phase) {
  switch (phase.kind) {
    case PhaseKind::kSetPlay: return "set play";
    case PhaseKind::kTry: return "try 1." + algebraic(phase.first);
    case PhaseKind::kKey: return "key 1." + algebraic(phase.first);
  }
  return "";
}

}  // namespace twomover
