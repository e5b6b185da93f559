#include "gallery/judged_collection.h"

#include <gtest/gtest.h>

#include "files/file_io.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

std::string recordOf(const Board& board) {
  std::string record;
  for (int file = 1; file <= 8; ++file)
    for (int row = 1; row <= 8; ++row) {
      const std::string field = std::to_string(board[file][row]);
      record += field + std::string(5 - field.size(), ' ');
    }
  return record + "Computer            5  ";
}

const char* kSound = "8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1";

TEST(BoardOfRecord, ReadsTheComposersRecordsAndNamesWhatIsWrong) {
  const Board board = parseFen(kSound);
  EXPECT_EQ(boardOfRecord(recordOf(board), 1), board);
  std::string badCode = recordOf(board);
  badCode.replace(5 * 3, 5, "7    ");  // a8 a7 a6 a5: the fourth field is a5
  struct Case {
    std::string record;
    std::string says;
  } cases[] = {
      {"", "record 4 of sadachi.pos is too short"},
      {recordOf(board).substr(0, 300), "too short"},
      {badCode, "square a5 holds '7    '"},
      {std::string(320, ' '), "square a8 holds"},
      {"0x   " + recordOf(board).substr(5), "square a8 holds '0x   '"},
  };
  for (const Case& c : cases) {
    try {
      boardOfRecord(c.record, 4);
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const RecordError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(JudgeCollection, JudgesEveryRecordAndLeavesOutWhatIsNoPosition) {
  testing::TempDir dir;
  const Board sound = parseFen(kSound);
  Board blackInCheck = sound;
  blackInCheck[5][3] = 0;
  blackInCheck[2][3] = kRook;  // the rook on b6 checks the king on b5
  Board twoKings = sound;
  twoKings[8][8] = kKing;
  dir.write("sadachi.pos", recordOf(sound) + "\r\n" + recordOf(blackInCheck) + "\r\n" + "garbage\r\n" +
                               recordOf(twoKings) + "\r\n" + recordOf(sound) + "\r\n");
  std::vector<std::pair<int, int>> progress;
  const JudgedCollection c = judgeCollection(dir.path(), [&](int done, int total) { progress.emplace_back(done, total); });
  ASSERT_EQ(c.problems.size(), 2u);
  EXPECT_EQ(c.problems[0].number, 1);
  EXPECT_EQ(c.problems[1].number, 5);
  EXPECT_EQ(c.problems[0].fen, kSound);
  EXPECT_TRUE(c.problems[0].judgement.sound);
  EXPECT_EQ(c.problems[0].judgement.key.name, "Kb3");
  // Shown beside a picture, the solution starts with the verdict, not a text diagram.
  EXPECT_EQ(solutionWithoutDiagram(c.problems[0]).rfind(c.problems[0].judgement.verdict, 0), 0u);
  ASSERT_EQ(c.faults.size(), 3u);
  EXPECT_NE(c.faults[0].find("record 2: the Black king is in check"), std::string::npos) << c.faults[0];
  EXPECT_NE(c.faults[1].find("record 3 of sadachi.pos is too short"), std::string::npos) << c.faults[1];
  EXPECT_NE(c.faults[2].find("record 4: 2 White kings"), std::string::npos) << c.faults[2];
  EXPECT_EQ(progress.size(), 5u);
  EXPECT_EQ(progress.back(), std::make_pair(5, 5));
  // Read only: nothing else appeared.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"sadachi.pos"});
}

TEST(JudgeCollection, MissingCollectionIsAnErrorAndStaysMissing) {
  testing::TempDir dir;
  EXPECT_THROW(judgeCollection(dir.path()), FileError);
  EXPECT_TRUE(dir.names().empty());
}

TEST(JudgeCollection, TakesTheLeastDefencesOfTheSettingsFile) {
  testing::TempDir dir;
  dir.write("sadachi.pos", recordOf(parseFen(kSound)) + "\r\n");
  // 1.Kb3! has two defences (a5, Ka5): enough for 2, too few for 3.
  const std::string settings = "1\r\n1\r\n1\r\n1\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n60\r\n1\r\n7\r\nлюбая\r\n1000\r\n";
  dir.write("set_figure.txt", settings + "2\r\n");
  EXPECT_TRUE(judgeCollection(dir.path()).problems.at(0).judgement.sound);
  dir.write("set_figure.txt", settings + "3\r\n");
  EXPECT_FALSE(judgeCollection(dir.path()).problems.at(0).judgement.sound);
}

}  // namespace
}  // namespace twomover
