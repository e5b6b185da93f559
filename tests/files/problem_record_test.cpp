#include "files/problem_record.h"

#include <gtest/gtest.h>

#include "files/collection.h"
#include "rules/fen.h"

namespace twomover {
namespace {

TEST(ParseProblemRecord, ReadsBackWhatFormatWrote) {
  struct Case {
    std::string placement, author, authorRead;
    int pieces;
  };
  const std::vector<Case> cases = {
      {"4k3/8/8/8/8/8/8/4K3", "Computer", "Computer", 2},
      {"r3k3/1b6/8/3q4/8/8/P5p1/1N2K2Q", "", "", 9},
      {"8/8/p3R3/1k6/3B4/2K5/8/8", "Компьютер", "Компьютер", 5},
      {"8/8/p3R3/1k6/3B4/2K5/8/8", "an author whose name is too long", "an author whose name", 5}};
  for (const auto& [placement, author, authorRead, pieces] : cases) {
    const Board board = parsePlacement(placement);
    const ParsedRecord parsed = parseProblemRecord(formatProblemRecord(board, author));
    ASSERT_TRUE(parsed.record) << placement << ": " << parsed.error;
    EXPECT_EQ(placementOf(parsed.record->board), placement);
    EXPECT_EQ(parsed.record->author, authorRead);
    EXPECT_EQ(parsed.record->pieceCount, pieces);
  }
}

TEST(ParseProblemRecord, SaysWhatIsWrong) {
  const std::string good = formatProblemRecord(parsePlacement("4k3/8/8/8/8/8/8/4K3"), "Computer");
  std::string badCode = good;
  badCode.replace(5, 5, "7    ");  // a7
  std::string notNumber = good;
  notNumber.replace(0, 5, "x    ");
  std::string leadingBlank = good;
  leadingBlank.replace(0, 5, " 2   ");
  std::string wrongCount = good;
  wrongCount.replace(340, 3, "3  ");
  std::string noCount = good;
  noCount.replace(340, 3, "   ");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "the record has 0 characters; expected 343"},
      {good.substr(0, 300), "the record has 300 characters; expected 343"},
      {badCode, "square field 2 (a7) holds \"7\", not a piece code"},
      {notNumber, "square field 1 (a8) holds \"x\", not a piece code"},
      {leadingBlank, "square field 1 (a8) holds \" 2\", not a piece code"},
      {wrongCount, "the piece count says 3 but the board holds 2"},
      {noCount, "the piece count \"   \" is not a number"}};
  for (const auto& [record, error] : cases) {
    const ParsedRecord parsed = parseProblemRecord(record);
    EXPECT_FALSE(parsed.record) << error;
    EXPECT_EQ(parsed.error, error);
  }
}

}  // namespace
}  // namespace twomover
