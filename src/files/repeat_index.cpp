#include "files/repeat_index.h"

#include <algorithm>

#include "files/problem_record.h"

namespace twomover {
namespace {

using Play = ProblemPlay;
using Step = PlayStep;

Board blackMenOf(const Board& board) {
  Board black{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r)
      if (board[f][r] < 0) black[f][r] = board[f][r];
  return black;
}

void sortPlay(ProblemPlay& play) {
  for (auto& [defence, mates] : play.lines) {
    std::sort(mates.begin(), mates.end());
    mates.erase(std::unique(mates.begin(), mates.end()), mates.end());
  }
  std::sort(play.lines.begin(), play.lines.end());
}

Step imageOf(Step step, int s) {
  const ImageSquare from = imageSquare(s, step.fromFile, step.fromRow), to = imageSquare(s, step.toFile, step.toRow);
  step.fromFile = static_cast<std::int8_t>(from.file);
  step.fromRow = static_cast<std::int8_t>(from.row);
  step.toFile = static_cast<std::int8_t>(to.file);
  step.toRow = static_cast<std::int8_t>(to.row);
  return step;
}

// Sorted, so that plays compare whatever order the caller lists their moves in.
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

RepeatIndex::RepeatIndex(PlayOfBoard playOf) : playOf_(std::move(playOf)) {}

RepeatIndex::RepeatIndex(const ProblemCollection& collection, PlayOfBoard playOf) : RepeatIndex(std::move(playOf)) {
  const auto count = static_cast<std::size_t>(std::max<std::int32_t>(collection.problemCount, 0));
  for (std::size_t i = 1; i <= count && i < collection.records.size(); ++i) {
    const ParsedRecord parsed = parseProblemRecord(collection.records[i]);
    if (!parsed.record) continue;
    const Board& board = parsed.record->board;
    if (positions_.insert(board)) add(board, problemOf(board));
  }
}

Repeat RepeatIndex::insert(const Board& board) {
  if (positions_.contains(board)) return Repeat::kPosition;
  Problem problem = problemOf(board);
  if (repeatsPlay(board, problem)) return Repeat::kPlay;
  positions_.insert(board);
  add(board, std::move(problem));
  return Repeat::kNone;
}

RepeatIndex::Problem RepeatIndex::problemOf(const Board& board) {
  Problem problem;
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) problem.men[static_cast<std::size_t>((f - 1) * 8 + r - 1)] = static_cast<std::int8_t>(board[f][r]);
  return problem;
}

void RepeatIndex::add(const Board& board, Problem problem) {
  const auto index = static_cast<std::uint32_t>(problems_.size());
  problems_.push_back(std::move(problem));
  const Board black = blackMenOf(board);
  for (int s = 0; s < symmetryCount(board); ++s)
    byBlackMen_[positionKey(black, s)].emplace_back(index, static_cast<std::uint8_t>(s));
}

const std::optional<Play>& RepeatIndex::playOf(Problem& problem) {
  if (!problem.judged) {
    Board board{};
    for (int f = 1; f <= 8; ++f)
      for (int r = 1; r <= 8; ++r) board[f][r] = problem.men[static_cast<std::size_t>((f - 1) * 8 + r - 1)];
    problem.play = playOf_(board);
    problem.judged = true;
  }
  return problem.play;
}

bool RepeatIndex::repeatsPlay(const Board& board, Problem& mine) {
  const Board black = blackMenOf(board);
  for (int h = 0; h < symmetryCount(board); ++h) {
    const auto bucket = byBlackMen_.find(positionKey(black, h));
    if (bucket == byBlackMen_.end()) continue;
    std::optional<Play> myImage;
    for (const auto& [index, g] : bucket->second) {
      const std::optional<Play>& theirs = playOf(problems_[index]);
      if (!theirs) continue;
      if (!mine.judged) {
        mine.play = playOf_(board);
        mine.judged = true;
      }
      if (!mine.play) return false;
      if (!myImage) myImage = imageOf(*mine.play, h);
      if (imageOf(*theirs, g) == *myImage) return true;
    }
  }
  return false;
}

}  // namespace twomover
