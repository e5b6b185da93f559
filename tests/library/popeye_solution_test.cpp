/*
 * Compares the solution text made by popeyeSolution with what Popeye prints, first from stored
 * output and then from a live run. printedProblems judges the stored cases in table order, so one
 * index means the same problem in the table, the judgements, the YAML documents and the solutions
 * cut from Popeye's output. The live tests look for an executable named py, give it an exported
 * input file, collect its output through a pipe and split it into one text for each problem.
 * Without that executable they are skipped, and the stored cases alone guard the format.
 */
#include "library/popeye_solution.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "library/export_formats.h"
#include "library/library_fixture.h"
#include "rules/fen.h"

namespace twomover {
namespace {

// Problems of every kind Popeye prints differently: a Fleck (1.Qe5!, two threats,
// the Black moves that stop one of them), a block with a checking and a zugzwang
// try, a block whose try threatens, Black promotions, a threat problem with set
// play, a zugzwang key beside checking tries, a double threat with set play and a
// try whose two threats each Black move but the refutation separates. Each text is Popeye 4.104's output
// for the position with Option Try Variation SetPlay, copied from its run.
struct PrintedCase {
  // Only the placement field of a FEN, ranks from the eighth down.
  const char* placement;
  // Compared character for character, so indents, blank lines between phases and the last newline
  // all count. There is no blank line at either end, which is also the form popeyeSolutions
  // returns.
  const char* popeye;
};
// The order matters: tests pair entries with judged problems by index, and the long remark test
// expects the first entry to belong to problems.front().
const PrintedCase kPrinted[] = {
    {"1K6/3p4/2kr4/8/8/2N5/2R5/4Q3",
     "   1.Qe1-e5 ! threat:\n"
     "          2.Qe5-b5 #\n"
     "          2.Sc3-a4 #\n"
     "      1...Kc6-b6\n"
     "          2.Qe5-b5 #\n"
     "      1...Rd6-d1\n"
     "          2.Qe5-c7 #\n"
     "          2.Sc3-a4 #\n"
     "      1...Rd6-d2\n"
     "          2.Qe5-c7 #\n"
     "      1...Rd6-d3\n"
     "          2.Qe5-c7 #\n"
     "      1...Rd6-d4\n"
     "          2.Qe5-c7 #\n"
     "      1...Rd6-d5\n"
     "          2.Qe5-c7 #\n"
     "      1...Rd6-h6\n"
     "          2.Qe5-c7 #\n"
     "          2.Sc3-a4 #\n"
     "      1...Rd6-g6\n"
     "          2.Qe5-c7 #\n"
     "          2.Sc3-a4 #\n"
     "      1...Rd6-f6\n"
     "          2.Qe5-c7 #\n"
     "          2.Sc3-a4 #\n"
     "      1...Rd6-e6\n"
     "          2.Qe5-c7 #\n"
     "          2.Sc3-a4 #\n"},
    {"6K1/8/N7/8/8/8/6Q1/1k6",
     "   1.Qg2-b2 + ?\n"
     "    but\n"
     "      1...Kb1*b2 !\n"
     "\n"
     "   1.Qg2-d2 ? zugzwang.\n"
     "    but\n"
     "      1...Kb1-a1 !\n"
     "\n"
     "   1.Sa6-b4 ! zugzwang.\n"
     "      1...Kb1-a1\n"
     "          2.Qg2-a2 #\n"
     "      1...Kb1-c1\n"
     "          2.Qg2-c2 #\n"},
    {"8/8/3B4/7K/3kp3/8/6N1/4Q3",
     "   1.Qe1-d2 + ?\n"
     "    but\n"
     "      1...Kd4-c4 !\n"
     "\n"
     "   1.Sg2-f4 ! zugzwang.\n"
     "      1...Kd4-c4\n"
     "          2.Qe1-b4 #\n"
     "      1...e4-e3\n"
     "          2.Qe1-b4 #\n"
     "\n"
     "   1.Sg2-e3 ? threat:\n"
     "          2.Qe1-d2 #\n"
     "    but\n"
     "      1...Kd4-d3 !\n"},
    {"8/8/1Q6/8/6K1/8/6kp/6N1",
     "   1.Sg1-h3 ! zugzwang.\n"
     "      1...Kg2-f1\n"
     "          2.Qb6-f2 #\n"
     "      1...Kg2-h1\n"
     "          2.Qb6-b7 #\n"
     "          2.Qb6-c6 #\n"
     "      1...h2-h1=Q\n"
     "          2.Qb6-f2 #\n"
     "      1...h2-h1=S\n"
     "          2.Qb6-g1 #\n"
     "      1...h2-h1=R\n"
     "          2.Qb6-f2 #\n"
     "      1...h2-h1=B\n"
     "          2.Qb6-g1 #\n"
     "          2.Qb6-f2 #\n"},
    {"8/4K1k1/8/4pp2/6B1/3Q4/b6R/5r2",
     "      1...f5-f4\n"
     "          2.Qd3-h7 #\n"
     "      1...f5*g4\n"
     "          2.Qd3-h7 #\n"
     "\n"
     "   1.Qd3-h3 ! threat:\n"
     "          2.Qh3-h7 #\n"
     "      1...Ba2-g8\n"
     "          2.Qh3-h6 #\n"
     "      1...Kg7-g6\n"
     "          2.Qh3-h6 #\n"},
    {"3B4/8/2p5/4k3/1KQ1N3/8/8/8",
     "   1.Se4-g5 ? zugzwang.\n"
     "      1...Ke5-d6\n"
     "          2.Qc4-e6 #\n"
     "          2.Qc4-d4 #\n"
     "      1...Ke5-f5\n"
     "          2.Qc4-e4 #\n"
     "    but\n"
     "      1...c6-c5 + !\n"
     "\n"
     "   1.Se4-c5 ! zugzwang.\n"
     "      1...Ke5-d6\n"
     "          2.Qc4-e6 #\n"
     "          2.Qc4-d4 #\n"
     "      1...Ke5-f5\n"
     "          2.Qc4-e4 #\n"
     "\n"
     "   1.Bd8-c7 + ?\n"
     "    but\n"
     "      1...Ke5-f5 !\n"},
    {"1b6/3B4/8/NK1k4/8/4Q3/5n2/8",
     "      1...Bb8-d6\n"
     "          2.Bd7-c6 #\n"
     "          2.Bd7-e6 #\n"
     "\n"
     "   1.Qe3-c5 + ?\n"
     "    but\n"
     "      1...Kd5-e4 !\n"
     "\n"
     "   1.Qe3-d4 + ?\n"
     "    but\n"
     "      1...Kd5*d4 !\n"
     "\n"
     "   1.Qe3-e6 + ?\n"
     "    but\n"
     "      1...Kd5-d4 !\n"
     "\n"
     "   1.Sa5-c4 ! threat:\n"
     "          2.Bd7-c6 #\n"
     "          2.Bd7-e6 #\n"
     "      1...Sf2-e4\n"
     "          2.Qe3-d3 #\n"
     "      1...Bb8-e5\n"
     "          2.Qe3*e5 #\n"
     "\n"
     "   1.Sa5-c6 ? threat:\n"
     "          2.Qe3-d4 #\n"
     "          2.Qe3-e6 #\n"
     "      1...Sf2-e4\n"
     "          2.Qe3-d4 #\n"
     "          2.Qe3-d3 #\n"
     "      1...Bb8-a7\n"
     "          2.Qe3-e6 #\n"
     "          2.Qe3-e5 #\n"
     "      1...Bb8-e5\n"
     "          2.Qe3*e5 #\n"
     "    but\n"
     "      1...Kd5-d6 !\n"
     "\n"
     "   1.Bd7-c6 + ?\n"
     "    but\n"
     "      1...Kd5-d6 !\n"
     "\n"
     "   1.Bd7-e6 + ?\n"
     "    but\n"
     "      1...Kd5-d6 !\n"},
};

// Callers index the result and kPrinted with the same i, so they rely on judgeLibrary keeping the
// order and dropping nothing.
std::vector<JudgedProblem> printedProblems() {
  std::vector<LibraryProblem> problems;
  // Numbers start at 1, because size() is read while the new element is being built: the first
  // case sees 0 and gets 1.
  for (const PrintedCase& c : kPrinted)
    problems.push_back({static_cast<std::int32_t>(problems.size() + 1), parsePlacement(c.placement), "Computer"});
  return judgeLibrary(problems);
}

TEST(PopeyeSolution, AsPopeyePrintsIt) {
  const std::vector<JudgedProblem> problems = printedProblems();
  for (std::size_t i = 0; i < problems.size(); ++i) {
    SCOPED_TRACE(kPrinted[i].placement);
    // An unsound judgement has no solution worth comparing, so the test stops here and shows the
    // verdict as the reason.
    ASSERT_TRUE(problems[i].judgement.sound) << problems[i].judgement.verdict;
    EXPECT_EQ(popeyeSolution(problems[i].judgement, problems[i].problem.board), kPrinted[i].popeye);
  }
}

// The text has leading spaces and blank lines, which YAML would fold or strip in some scalar
// styles. Reading it back with a YAML parser proves that the chosen style keeps them.
TEST(PopeyeSolution, TheYamlDocumentHoldsItLineForLine) {
  const std::vector<JudgedProblem> problems = printedProblems();
  const std::vector<YAML::Node> documents = YAML::LoadAll(findExportFormat("yaml")->write(problems));
  // Checked before the loop, which indexes the documents by problem.
  ASSERT_EQ(documents.size(), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i)
    EXPECT_EQ(documents[i]["solution"].as<std::string>(), kPrinted[i].popeye) << kPrinted[i].placement;
}

// Popeye's order of a man's moves, man by man from a1 to h8, and of the mates,
// every man at once from h8 back.
TEST(PopeyeSolution, OrdersMovesAsPopeyeTriesThem) {
  // Builds a move from square names; placed is given for promotions only, and 0 means that the
  // mover itself lands on the target.
  auto move = [](const char* from, const char* to, PieceCode mover, PieceCode placed = 0) {
    // Files count from 1 at the a-file, but rows count from 1 at the eighth rank downwards: "d6"
    // becomes file 4 and row 9 - 6 = 3.
    Move m{from[0] - 'a' + 1, 9 - (from[1] - '0'), to[0] - 'a' + 1, 9 - (to[1] - '0'), mover, placed ? placed : mover};
    return MoveFact{m};
  };
  // Given out of order on purpose. The start squares must come out as a2, d6, g7, and the rook
  // must go to the far square of a line before the near one, d1 before d5, with the d-file ahead
  // of the sixth rank.
  std::vector<MoveFact> moves = {move("d6", "e6", -kRook), move("d6", "d5", -kRook), move("d6", "d1", -kRook),
                                 move("a2", "g8", -kBishop), move("g7", "g6", -kKing)};
  sortAsPopeye(moves, PopeyeOrder::kMoves);
  std::string order;
  for (const MoveFact& m : moves) order += moveCoordinates(m.move) + " ";
  EXPECT_EQ(order, "a2g8 d6d1 d6d5 d6e6 g7g6 ");
  // The two promotions share both squares and differ only in the piece placed, so they show that
  // the queen comes before the knight. The start squares run backwards: b7, e5, c3.
  std::vector<MoveFact> mates = {move("c3", "a4", kKnight), move("e5", "b5", kQueen), move("b7", "b8", kPawn, kKnight),
                                 move("b7", "b8", kPawn, kQueen)};
  sortAsPopeye(mates, PopeyeOrder::kMates);
  order.clear();
  for (const MoveFact& m : mates) order += moveCoordinates(m.move) + " ";
  EXPECT_EQ(order, "b7b8q b7b8n e5b5 c3a4 ");
}

// ---------------------------------------------------------------------------
// Popeye itself, where it is installed: it reads our whole export and prints for
// each problem what our YAML document holds.

std::optional<std::filesystem::path> popeyeOnPath() {
  // Takes the first match in PATH order, as a shell would.
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::istringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry means the current directory, so ":/usr/bin" tries ./py first.
    const std::filesystem::path py = std::filesystem::path(dir.empty() ? "." : dir) / "py";
    // X_OK also holds for a directory that may be searched, so the entry must be a regular file as
    // well.
    if (::access(py.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(py)) return py;
  }
  return std::nullopt;
}

// Popeye's output for each problem: the lines between its diagram's caption
// ("  #2   4 + 3") and "solution finished.", blank lines at either end left out.
std::vector<std::string> popeyeSolutions(const std::string& output) {
  // Works as a two-state reader: lines are collected only between a caption and the finishing
  // line, and everything outside is dropped.
  std::vector<std::string> solutions;
  std::istringstream lines(output);
  std::string line;
  // Empty means outside a problem; an engaged but empty vector means a caption was read and no
  // line has followed yet.
  std::optional<std::vector<std::string>> current;
  while (std::getline(lines, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Tested first, so a caption starts a fresh collection even if the previous problem never
    // reached its finishing line; those older lines are discarded.
    if (line.rfind("  #2 ", 0) == 0) {
      current.emplace();
    } else if (line.rfind("solution finished.", 0) == 0 && current) {
      while (!current->empty() && current->back().empty()) current->pop_back();
      std::size_t first = 0;
      while (first < current->size() && (*current)[first].empty()) ++first;
      std::string text;
      // getline removed the newlines, so each line gets one back and the text ends with exactly
      // one, as the entries of kPrinted do.
      for (std::size_t i = first; i < current->size(); ++i) text += (*current)[i] + "\n";
      solutions.push_back(text);
      current.reset();
    } else if (current) {
      current->push_back(line);
    }
  }
  return solutions;
}

struct PopeyeRun {
  // Stays -1 when the pipe cannot be opened, so expectReadToTheEnd fails instead of taking an
  // empty output for success.
  int status = -1;
  std::string output;
};

// The temporary directory lives until the return, after pclose has waited for the program, so the
// input file is there for the whole run.
PopeyeRun runPopeye(const std::filesystem::path& py, const std::string& input) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "problems.inp";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Popeye opens it.
  std::ofstream(file) << input;
  // Error output joins standard output, so the search for trouble words covers both.
  const std::string command = py.string() + " '" + file.string() + "' 2>&1";
  PopeyeRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // Reads until fread gives 0. The count n is passed on because the buffer has no terminating
  // null, and draining the pipe keeps the program from blocking on a full one.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  run.status = ::pclose(pipe);
  return run;
}

void expectReadToTheEnd(const PopeyeRun& run) {
  // Shows at most the last 2000 characters. The size test avoids unsigned wraparound: with 500
  // characters, 500 - 2000 would become a huge offset and substr would throw.
  EXPECT_EQ(run.status, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
  // Exit status 0 is not enough: one of these words anywhere in the output fails the test too.
  for (const char* trouble : {"error", "warning", "overflow"})
    EXPECT_EQ(run.output.find(trouble), std::string::npos) << trouble;
}

TEST(PopeyeSolution, PopeyeReadsTheExportAndPrintsTheYamlSolutions) {
  const std::optional<std::filesystem::path> py = popeyeOnPath();
  // GTEST_SKIP returns from the test, so py holds a value from here on.
  if (!py) GTEST_SKIP() << "Popeye (py) is not on the PATH: the run against it is skipped";
  std::vector<JudgedProblem> problems = printedProblems();
  {
    // The problems are in memory once read, so this directory can go before Popeye runs.
    testing::TempDir dir;
    testing::writeFixtureCollection(dir);
    Selection sound;
    // The fixture also holds an unsound problem, which is kept out of the comparison here.
    sound.soundOnly = true;
    for (JudgedProblem& p : selectProblems(judgeLibrary(readLibrary(dir.path()).problems), sound))
      problems.push_back(std::move(p));
  }
  const PopeyeRun run = runPopeye(*py, findExportFormat("popeye")->write(problems));
  expectReadToTheEnd(run);
  const std::vector<std::string> printed = popeyeSolutions(run.output);
  // A problem missing from the output would shift all later pairs, so the counts must agree before
  // texts are compared by index.
  ASSERT_EQ(printed.size(), problems.size()) << "Popeye read every problem";
  const std::vector<YAML::Node> documents = YAML::LoadAll(findExportFormat("yaml")->write(problems));
  ASSERT_EQ(documents.size(), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i)
    EXPECT_EQ(documents[i]["solution"].as<std::string>(), printed[i]) << boardToFen(problems[i].problem.board);
}

TEST(PopeyeSolution, PopeyeReadsALongRemark) {
  const std::optional<std::filesystem::path> py = popeyeOnPath();
  if (!py) GTEST_SKIP() << "Popeye (py) is not on the PATH: the run against it is skipped";
  const std::vector<JudgedProblem> problems = printedProblems();
  // The phrase has 40 characters, so the loop ends after 18 rounds with 720.
  std::string remark;
  while (remark.size() < 700) remark += "merits: dual-free, 3 variations, tries; ";
  const PopeyeRun run = runPopeye(*py, popeyeInput(problems.front(), remark));
  expectReadToTheEnd(run);
  // Comparing whole vectors checks that exactly one problem was read and that no part of the
  // remark slipped into its solution.
  EXPECT_EQ(popeyeSolutions(run.output), std::vector<std::string>{kPrinted[0].popeye});
}

}  // namespace
}  // namespace twomover
