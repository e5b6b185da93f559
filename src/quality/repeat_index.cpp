#include "quality/repeat_index.h"

#include <algorithm>

#include "files/problem_record.h"
#include "quality/key_play.h"
#include "quality/phases.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "solver/composing_verdict.h"

namespace twomover {
namespace {

using Play = RepeatIndex::Play;
using Step = RepeatIndex::Step;

Board blackMenOf(const Board& board) {
  Board black{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (board[f][r] < 0) black[f][r] = board[f][r];
  return black;
}

// `m` as "the same mate" names it, with the kind of its man in the diagram.
Step stepOf(const quality::Phase& phase, const Board& diagram, const Move& m) {
  const quality::MateId id = quality::mateId(phase, m);
  return {diagram[id.fromFile][id.fromRow],
          static_cast<std::int8_t>(id.fromFile),
          static_cast<std::int8_t>(id.fromRow),
          static_cast<std::int8_t>(id.toFile),
          static_cast<std::int8_t>(id.toRow),
          id.promotion};
}

void sortPlay(Play& play) {
  for (auto& [defence, mates] : play.lines) {
    std::sort(mates.begin(), mates.end());
    mates.erase(std::unique(mates.begin(), mates.end()), mates.end());
  }
  std::sort(play.lines.begin(), play.lines.end());
}

// The play of a diagram that is sound in the sense of s.problemKind (the composer's
// verdict, with no least number of defences); none for anything else.
std::optional<Play> judgePlay(SearchState& s, const Board& board) {
  try {
    parseFen(placementOf(board));  // one king each, no pawn on the first or last rank
  } catch (const FenError&) {
    return std::nullopt;
  }
  s.board = board;
  s.minDefences = 0;
  blackKingInCheck(s);
  if (s.inCheck != 0 || !isSoundOfKind(s)) return std::nullopt;
  std::vector<KeyPlayLine> lines;
  const KeyPlay keyPlay = judgeKeyPlay(s, &lines);
  if (!keyPlay.sound) return std::nullopt;
  const quality::Phase diagram{"", nullptr, false, {}};
  const quality::Phase afterKey{"", nullptr, true, keyPlay.key};
  Play play;
  play.key = stepOf(diagram, board, keyPlay.key);
  for (const KeyPlayLine& line : lines) {
    std::vector<Step> mates;
    for (const Move& mate : line.mates) mates.push_back(stepOf(afterKey, board, mate));
    play.lines.emplace_back(stepOf(diagram, board, line.defence), std::move(mates));
  }
  sortPlay(play);
  return play;
}

Step imageOf(Step step, int s) {
  const ImageSquare from = imageSquare(s, step.fromFile, step.fromRow), to = imageSquare(s, step.toFile, step.toRow);
  step.fromFile = static_cast<std::int8_t>(from.file);
  step.fromRow = static_cast<std::int8_t>(from.row);
  step.toFile = static_cast<std::int8_t>(to.file);
  step.toRow = static_cast<std::int8_t>(to.row);
  return step;
}

Play imageOf(const Play& play, int s) {
  Play image;
  image.key = imageOf(play.key, s);
  for (const auto& [defence, mates] : play.lines) {
    std::vector<Step> imageMates;
    for (const Step& mate : mates) imageMates.push_back(imageOf(mate, s));
    image.lines.emplace_back(imageOf(defence, s), std::move(imageMates));
  }
  sortPlay(image);
  return image;
}

}  // namespace

RepeatIndex::RepeatIndex(ProblemKind kind) : scratch_(std::make_unique<SearchState>()) {
  scratch_->problemKind = kind;
}

RepeatIndex::RepeatIndex(const ProblemCollection& collection, ProblemKind kind) : RepeatIndex(kind) {
  const auto count = static_cast<std::size_t>(std::max<std::int32_t>(collection.problemCount, 0));
  for (std::size_t i = 1; i <= count && i < collection.records.size(); ++i) {
    const ParsedRecord parsed = parseProblemRecord(collection.records[i]);
    if (parsed.record && positions_.insert(parsed.record->board)) add(parsed.record->board);
  }
}

RepeatIndex::~RepeatIndex() = default;
RepeatIndex::RepeatIndex(RepeatIndex&&) noexcept = default;
RepeatIndex& RepeatIndex::operator=(RepeatIndex&&) noexcept = default;

Repeat RepeatIndex::insert(const Board& board) {
  if (positions_.contains(board)) return Repeat::kPosition;
  if (repeatsPlay(board)) return Repeat::kPlay;
  positions_.insert(board);
  add(board);
  return Repeat::kNone;
}

void RepeatIndex::add(const Board& board) {
  Problem problem;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) problem.men[static_cast<std::size_t>((f - 1) * 8 + r - 1)] = static_cast<std::int8_t>(board[f][r]);
  const auto index = static_cast<std::uint32_t>(problems_.size());
  problems_.push_back(problem);
  const Board black = blackMenOf(board);
  for (int s = 0; s < symmetryCount(board); ++s)
    byBlackMen_[positionKey(black, s)].emplace_back(index, static_cast<std::uint8_t>(s));
}

const std::optional<Play>& RepeatIndex::playOf(Problem& problem) {
  if (!problem.judged) {
    Board board{};
    for (int f = 1; f <= 8; ++f)
      for (int r = 1; r <= 8; ++r) board[f][r] = problem.men[static_cast<std::size_t>((f - 1) * 8 + r - 1)];
    problem.play = judgePlay(*scratch_, board);
    problem.judged = true;
  }
  return problem.play;
}

bool RepeatIndex::repeatsPlay(const Board& board) {
  const Board black = blackMenOf(board);
  std::optional<Play> mine;
  bool judged = false;
  for (int h = 0; h < symmetryCount(board); ++h) {
    const auto bucket = byBlackMen_.find(positionKey(black, h));
    if (bucket == byBlackMen_.end()) continue;
    std::optional<Play> myImage;
    for (const auto& [index, g] : bucket->second) {
      const std::optional<Play>& theirs = playOf(problems_[index]);
      if (!theirs) continue;
      if (!judged) {
        mine = judgePlay(*scratch_, board);
        judged = true;
      }
      if (!mine) return false;
      if (!myImage) myImage = imageOf(*mine, h);
      if (imageOf(*theirs, g) == *myImage) return true;
    }
  }
  return false;
}

}  // namespace twomover
