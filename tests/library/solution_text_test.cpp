// The solution as problem books print it: equal mates of one man grouped, the quiet
// tries alone, the pieces named as the notation says; the terminal keeps all.
#include "library/solution_text.h"

#include "library/popeye_solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "library/problem_library.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

// Problems with a Black knight whose moves are mostly answered by one mate.
constexpr const char* kKnightFirst = "8/8/6QK/8/B1n5/8/2Nk4/7R";      // 1.Qe4! S~ 2.Qe3#, Se3 2.Qxe3#
constexpr const char* kSetAndTries = "8/5Q2/8/B7/7n/6RK/4k3/8";       // set play; tries that check, capture
constexpr const char* kKnightLast = "8/8/3K4/5N1Q/2k2n2/8/3B4/8";      // 1.Qf3! S~ 2.Qd5#, Sd5 2.Qxd5#

Judgement judged(const char* placement) {
  auto state = testing::stateWith(placement);
  return judgePosition(*state);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SolutionText, ABookGroupsTheEqualMatesOfAKnight) {
  const Judgement j = judged(kKnightLast);
  ASSERT_TRUE(j.sound);
  // Seven knight moves answered by 2.Qd5#, the eighth (to d5) by the capture.
  EXPECT_EQ(solutionText(j, parsePlacement(kKnightLast), SolutionStyle::book(MoveNotation::kProblem)),
            "1.Qf3! zz\n"
            "1...Kb5 2.Qc6#\n"
            "1...S~ 2.Qd5#\n"
            "1...Sd5 2.Qxd5#\n");
  EXPECT_EQ(solutionText(j, parsePlacement(kKnightLast), SolutionStyle::book(MoveNotation::kFigurines)),
            "1.\u2655f3! zz\n"
            "1...\u2654b5 2.\u2655c6#\n"
            "1...\u2658~ 2.\u2655d5#\n"
            "1...\u2658d5 2.\u2655xd5#\n");
}

// Every Black move of a phase is in the book: on its own line with its mates, or
// within a "~" line of its man with the very same mates; a "~" line stands for at
// least two moves of one man, none of which has a line of its own.
void expectEveryMoveShown(const std::vector<BlackMoveLine>& phase, const std::vector<std::string>& lines) {
  std::map<std::string, int> coveredBy;  // "~" line -> moves it stands for
  for (const BlackMoveLine& move : phase) {
    if (move.mates.empty()) continue;
    std::string mates;
    for (const MateLine& m : move.mates)
      mates += (mates.empty() ? "2." : ", 2.") + algebraic(m.mate, MoveNotation::kProblem);
    const std::string own = "1..." + algebraic(move.move, MoveNotation::kProblem) + " " + mates;
    const std::string grouped = "1..." + pieceSymbol(move.move.move.mover, MoveNotation::kProblem) + "~ " + mates;
    const bool hasOwn = std::find(lines.begin(), lines.end(), own) != lines.end();
    const bool inGroup = std::find(lines.begin(), lines.end(), grouped) != lines.end();
    EXPECT_TRUE(hasOwn || inGroup) << own;
    if (!hasOwn && inGroup) ++coveredBy[grouped];
  }
  for (const std::string& line : lines)
    if (line.find('~') != std::string::npos) {
      EXPECT_GE(coveredBy[line], 2) << line;
    }
}

TEST(SolutionText, ABookShowsEveryDefenceAndSetMateOnceGroupedOrByName) {
  for (const char* placement : {kKnightFirst, kSetAndTries, kKnightLast}) {
    SCOPED_TRACE(placement);
    const Judgement j = judged(placement);
    ASSERT_TRUE(j.sound);
    const std::string text = solutionText(j, parsePlacement(placement), SolutionStyle::book(MoveNotation::kProblem));
    EXPECT_NE(text.find('~'), std::string::npos) << text;
    const std::size_t key = text.find("1." + algebraic(j.key, MoveNotation::kProblem) + "! zz\n");
    ASSERT_NE(key, std::string::npos) << text;
    for (const std::string& phase : {text.substr(0, key), text.substr(key)}) {
      const std::vector<std::string> lines = linesOf(phase);
      EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << text;
    }
    expectEveryMoveShown(j.defences, linesOf(text.substr(key)));
    expectEveryMoveShown(j.setPlay, linesOf(text.substr(0, key)));
  }
}

TEST(SolutionText, ABookShowsOnlyTheQuietTriesAndNothingOfTheJudgement) {
  const Judgement j = judged(kSetAndTries);
  ASSERT_EQ(j.tries.size(), 9u);  // eight queen moves, all checks, and the capture 1.Kxh4
  const std::string book = solutionText(j, parsePlacement(kSetAndTries), SolutionStyle::book(MoveNotation::kProblem));
  EXPECT_EQ(book.find("tries:"), std::string::npos) << book;
  EXPECT_EQ(book.find('?'), std::string::npos) << book;
  for (const char* internal : {"sound:", "flights:", "merits:", "score:", "(model)", "[changed]"})
    EXPECT_EQ(book.find(internal), std::string::npos) << internal << "\n" << book;
  EXPECT_EQ(book.rfind("set play:\n1...S~ 2.Qf3#\n1...Sf3 2.Qxf3#\n1.Qf4! zz\n", 0), 0u) << book;

  const Judgement withQuietTry = judged(kKnightFirst);
  const std::string quiet =
      solutionText(withQuietTry, parsePlacement(kKnightFirst), SolutionStyle::book(MoveNotation::kProblem));
  EXPECT_NE(quiet.find("tries:\n1.Qg3? but 1...Ke2!\n1.Qe4! zz\n"), std::string::npos) << quiet;
  EXPECT_EQ(quiet.find("Qd3+?"), std::string::npos) << quiet;

  // The terminal keeps every try, every move by name and the judgement's lines.
  const std::string terminal = solutionText(j, parsePlacement(kSetAndTries), SolutionStyle::terminal());
  for (const TryLine& t : j.tries) EXPECT_NE(terminal.find("1." + algebraic(t.move) + "? "), std::string::npos);
  EXPECT_EQ(terminal.find('~'), std::string::npos);
  EXPECT_NE(terminal.find("score: "), std::string::npos);
}

// Judged as any mate in two, as a stored problem that is no block problem is.
Judgement judgedAnyKey(const char* placement) {
  auto state = testing::stateWith(placement);
  JudgeOptions options;
  options.kind = VerdictKind::kAnyKey;
  return judgePosition(*state, options);
}

// Hand-checked threat play (see library_fixture.h for the first two): the key with
// its threats, then only the defences that stop them. A book gives the threat in
// parentheses, the terminal names it, Popeye writes "threat:" and each threat under
// the key (its text here from Popeye 4.104's run, from the key on); a checking key
// threatens nothing and leaves no zugzwang.
//   8/2p5/2R5/3Q4/8/2K1k3/8/8, 1.Rf6! (the rook takes f2, f3, f4) threatens four
//   mates (2.Qf3#, 2.Qe6#, 2.Qe5#, 2.Qd3#); only the flight 1...Ke2 stops them all,
//   2.Qd2#; 1...c6 and 1...c5 leave them.
TEST(SolutionText, ThreatPlayAsBooksTheTerminalAndPopeyeWriteIt) {
  struct Case {
    const char* placement;
    const char* book;      // from the key on
    const char* terminal;  // the key's line
    const char* popeye;    // from the key on
  };
  const Case cases[] = {
      {"3R4/2N1pk1K/8/n7/8/8/1B6/8",
       "1.Bg7! (2.Rf8#)\n1...e5 2.Rd7#\n1...e6 2.Rd7#\n",
       "1.Bg7! threat: 2.Rf8#\n",
       "   1.Bb2-g7 ! threat:\n          2.Rd8-f8 #\n      1...e7-e5\n          2.Rd8-d7 #\n      1...e7-e6\n"
       "          2.Rd8-d7 #\n\n   1.Sc7-e6 ? threat:\n          2.Se6-g5 #\n    but\n      1...Kf7*e6 !\n\n"
       "   1.Rd8-f8 + ?\n    but\n      1...Kf7*f8 !\n"},
      {"8/2p5/2R5/3Q4/8/2K1k3/8/8",
       "1.Rf6! (2.Qf3#, 2.Qe6#, 2.Qe5#, 2.Qd3#)\n1...Ke2 2.Qd2#\n",
       "1.Rf6! threat: 2.Qf3#, 2.Qe6#, 2.Qe5#, 2.Qd3#\n",
       "   1.Rc6-f6 ! threat:\n          2.Qd5-f3 #\n          2.Qd5-e6 #\n          2.Qd5-d3 #\n"
       "          2.Qd5-e5 #\n      1...Ke3-e2\n          2.Qd5-d2 #\n"},
      {"8/8/8/8/1K1R4/2N3k1/4Q3/8",
       "1.Rg4+!\n1...Kh3 2.Qg2#\n",
       "1.Rg4+!\n",
       "   1.Rd4-g4 + !\n      1...Kg3-h3\n          2.Qe2-g2 #\n\n   1.Rd4-e4 ? zugzwang.\n    but\n"
       "      1...Kg3-h3 !\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    const Judgement j = judgedAnyKey(c.placement);
    ASSERT_TRUE(j.sound) << j.verdict;
    const Board board = parsePlacement(c.placement);
    const std::string book = solutionText(j, board, SolutionStyle::book(MoveNotation::kEnglish));
    const std::string keyLine = std::string(c.book).substr(0, std::string(c.book).find('\n') + 1);
    ASSERT_NE(book.find(keyLine), std::string::npos) << book;
    EXPECT_EQ(book.substr(book.find(keyLine)), c.book);
    std::string terminalLine = "\n";  // a line of its own (appended: GCC 12 warns falsely on "\n" + string)
    terminalLine += c.terminal;
    EXPECT_NE(solutionText(j, board, SolutionStyle::terminal()).find(terminalLine), std::string::npos);
    const std::string popeye = popeyeSolution(j, board);
    const std::string popeyeKey = std::string(c.popeye).substr(0, std::string(c.popeye).find('\n') + 1);
    ASSERT_NE(popeye.find(popeyeKey), std::string::npos) << popeye;
    EXPECT_EQ(popeye.substr(popeye.find(popeyeKey)), c.popeye);
  }
}

// A stored problem sound as any mate in two whose block verdict rejects it: beside the
// picture (`browse`) the verdict is followed by why `solve` rejects it; a book says
// nothing of it.
TEST(SolutionText, BesideThePictureSaysWhySolveRejectsASoundStoredProblem) {
  auto state = testing::newState();
  const Board board = parsePlacement("8/8/2p5/2R4p/6k1/4B3/7K/8");
  const Judgement j = judgeStoredProblem(*state, board);
  ASSERT_TRUE(j.sound);
  const std::vector<std::string> lines = linesOf(solutionText(j, board, SolutionStyle::besidePicture()));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "sound: 1.Kg2!");
  EXPECT_EQ(lines[1],
            "as solve judges it: rejected by the rule against captures (a first move that captures rejects the "
            "position when a Black reply to it is answered by mate): 1.Rxc6 Kh4 2.Rc4#; as an ordinary two-mover it "
            "is sound: 1.Kg2!");
  EXPECT_EQ(solutionText(j, board, SolutionStyle::book(MoveNotation::kProblem)).find("as solve judges it"),
            std::string::npos);
}

// A key or a try with several threats: after the play, each Black move that leaves
// exactly one threat, with it (the separation of the threats), as problem books
// print a Fleck. Hand-checked: after 1.Qe5! (2.Sa4#, 2.Qb5#) the rook's moves on
// the d-file but d1 stop both (2.Qc7#); 1...Kb6 leaves 2.Qb5#, 1...Rd1 and the
// rook's moves along the sixth rank leave 2.Sa4#. After 1.Sc6? (2.Qd4#, 2.Qe6#)
// 1...Ba7 leaves 2.Qe6#, 1...Se4 2.Qd4#.
TEST(SolutionText, SeveralThreatsShowTheirSeparation) {
  struct Case {
    const char* placement;
    const char* book;
  };
  const Case cases[] = {
      {"1K6/3p4/2kr4/8/8/2N5/2R5/4Q3",
       "1.Qe5! (2.Sa4#, 2.Qb5#)\n1...R~ 2.Qc7#\n1...Kb6 2.Qb5#\n1...Re6 2.Sa4#\n1...Rf6 2.Sa4#\n1...Rg6 2.Sa4#\n"
       "1...Rh6 2.Sa4#\n1...Rd1 2.Sa4#\n"},
      {"1b6/3B4/8/NK1k4/8/4Q3/5n2/8",
       "set play:\n1...Bd6 2.Be6#, 2.Bc6#\ntries:\n1.Sc6? (2.Qd4#, 2.Qe6#) but 1...Kd6!\n  1...Ba7 2.Qe6#\n"
       "  1...Se4 2.Qd4#\n1.Sc4! (2.Be6#, 2.Bc6#)\n1...Be5 2.Qxe5#\n1...Se4 2.Qd3#\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    const Judgement j = judgedAnyKey(c.placement);
    ASSERT_TRUE(j.sound) << j.verdict;
    EXPECT_EQ(solutionText(j, parsePlacement(c.placement), SolutionStyle::book(MoveNotation::kProblem)), c.book);
  }
}

}  // namespace
}  // namespace twomover
