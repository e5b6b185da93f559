#include "gallery/judged_collection.h"

#include <charconv>
#include <memory>
#include <optional>

#include "files/collection.h"
#include "files/file_io.h"
#include "files/settings.h"
#include "rules/check.h"
#include "rules/fen.h"
#include "solver/explain.h"

namespace twomover {
namespace {

bool validPieceCode(int code) {
  switch (code < 0 ? -code : code) {
    case kEmpty: case kPawn: case kKnight: case kBishop: case kRook: case kQueen: case kKing: return true;
    default: return false;
  }
}

int minDefencesOf(const std::filesystem::path& dir) {
  const std::optional<std::string> bytes = readFileIfPresent(dir / kSettingsFileName);
  return bytes ? parseMaterialSettings(*bytes).minDefences : 0;
}

}  // namespace

Board boardOfRecord(const std::string& record, int number) {
  const std::string where = "record " + std::to_string(number) + " of " + std::string(kCollectionFileName);
  if (record.size() < 64 * 5) throw RecordError(where + " is too short to hold a board");
  Board board{};
  for (int file = 1; file <= 8; ++file) {
    for (int row = 1; row <= 8; ++row) {
      const std::string field = record.substr(static_cast<std::size_t>(((file - 1) * 8 + (row - 1)) * 5), 5);
      const auto first = field.find_first_not_of(' ');
      int code = 0;
      bool ok = first != std::string::npos;
      if (ok) {
        const char* end = field.data() + field.find_last_not_of(' ') + 1;
        const auto [ptr, ec] = std::from_chars(field.data() + first, end, code);
        ok = ec == std::errc() && ptr == end && validPieceCode(code);
      }
      if (!ok) throw RecordError(where + ": square " + squareName(file, row) + " holds '" + field +
                                 "', not a piece code");
      board[file][row] = code;
    }
  }
  return board;
}

std::string solutionWithoutDiagram(const JudgedProblem& problem) {
  const std::string picture = diagram(problem.board);
  if (problem.solution.compare(0, picture.size(), picture) == 0) return problem.solution.substr(picture.size());
  return problem.solution;
}

JudgedProblem judgeBoard(const Board& board, int minDefences) {
  auto state = std::make_unique<EngineState>();
  fillShadeGrid(*state);
  state->board = board;
  state->settings.minDefences = minDefences;
  JudgedProblem problem;
  problem.board = board;
  problem.fen = boardToFen(board);
  problem.judgement = judgePosition(*state);
  problem.solution = judgementText(problem.judgement, board);
  return problem;
}

JudgedCollection judgeCollection(const std::filesystem::path& dir, const JudgeProgress& progress) {
  JudgedCollection result;
  result.file = dir / kCollectionFileName;
  const std::optional<std::string> bytes = readFileIfPresent(result.file);
  if (!bytes) throw FileError("there is no " + result.file.string());
  const int minDefences = minDefencesOf(dir);
  const std::vector<std::string> records = splitCollectionLines(*bytes);
  const int total = static_cast<int>(records.size());
  auto state = std::make_unique<EngineState>();
  fillShadeGrid(*state);
  for (int number = 1; number <= total; ++number) {
    try {
      const Board board = boardOfRecord(records[static_cast<std::size_t>(number) - 1], number);
      // The rules of a position White is to move in: one king each, no pawn on an
      // edge rank, Black not in check.
      parseFen(boardToFen(board));
      state->board = board;
      blackKingInCheck(*state);
      if (state->inCheck == 1)
        throw RecordError("record " + std::to_string(number) + ": the Black king is in check");
      JudgedProblem problem = judgeBoard(board, minDefences);
      problem.number = number;
      result.problems.push_back(std::move(problem));
    } catch (const RecordError& e) {
      result.faults.push_back(e.what());
    } catch (const FenError& e) {
      result.faults.push_back("record " + std::to_string(number) + ": " + e.what());
    }
    if (progress) progress(number, total);
  }
  return result;
}

}  // namespace twomover
