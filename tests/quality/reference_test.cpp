// The judgement against the exhaustive reference on sound problems of several
// material sets, with keys by every kind of White piece (tests/data/sound_problems.txt,
// written by make_sound_fixture: finding them takes minutes, judging them seconds).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "quality/judgement.h"
#include "quality/judgement_dump.h"
#include "quality/reference_judgement.h"
#include "quality/score.h"
#include "rules/fen.h"
#include "solver/solver.h"
#include "test_support.h"

namespace twomover {
namespace {

struct FixtureProblem {
  std::string fen;
  int minDefences;
  std::string set;
};

std::vector<FixtureProblem> fixtureProblems() {
  std::ifstream in(std::string(TWOMOVER_TEST_DATA) + "/sound_problems.txt");
  std::vector<FixtureProblem> problems;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    FixtureProblem p;
    std::string defences;
    std::getline(fields, p.fen, '\t');
    std::getline(fields, defences, '\t');
    std::getline(fields, p.set, '\t');
    p.minDefences = std::atoi(defences.c_str());
    problems.push_back(p);
  }
  return problems;
}

// The make-test run takes every tenth problem; the full run (CTest label "slow")
// asks for all of them through the environment.
int stride() {
  if (const char* all = std::getenv("TWOMOVER_QUALITY_ALL")) return std::atoi(all) != 0 ? 1 : 10;
  return 10;
}

TEST(QualityReference, JudgementAgreesWithTheReferenceOnEveryField) {
  const std::vector<FixtureProblem> problems = fixtureProblems();
  ASSERT_GE(problems.size(), 2000u);
  auto s = testing::newState();
  std::map<std::string, int> keyPieces, sets;
  int judged = 0, mismatches = 0, withTries = 0, blocks = 0, changed = 0, duals = 0, sacrifices = 0;
  int deadWood = 0, deadPairs = 0, frozen = 0, counted = 0, onlyTakes = 0;
  for (std::size_t i = 0; i < problems.size(); i += static_cast<std::size_t>(stride())) {
    const FixtureProblem& p = problems[i];
    const Board board = parseFen(p.fen);
    s->board = board;
    s->minDefences = p.minDefences;
    const Judgement fast = judgePosition(*s);
    ASSERT_EQ(s->board, board);
    ASSERT_TRUE(fast.sound) << p.fen << ": the fixture holds only sound problems";
    const Judgement ref = reference::judge(*s);
    ASSERT_EQ(s->board, board);
    const std::string a = testing::judgementDump(fast), b = testing::judgementDump(ref);
    if (a != b && ++mismatches <= 5)
      ADD_FAILURE() << p.fen << " minDefences " << p.minDefences << "\njudgement:\n" << a << "reference:\n" << b;
    EXPECT_EQ(fast.score, problemScore(ref)) << p.fen;
    ++judged;
    ++keyPieces[std::string(1, pieceLetter(fast.key.move.mover))];
    ++sets[p.set];
    withTries += !fast.tries.empty();
    blocks += fast.block == BlockKind::kCompleteBlock || fast.block == BlockKind::kMutate;
    changed += fast.changedMates > 0;
    duals += fast.duals > 0;
    sacrifices += fast.sacrificeKey;
    deadWood += !fast.deadWood.empty();
    deadPairs += !fast.deadWood.pairs.empty();
    frozen += !fast.frozenMen.empty();
    counted += fast.countedTries > 0;
    onlyTakes += fast.keyOnlyTakesFlights;
  }
  EXPECT_EQ(mismatches, 0);
  std::printf("judged %d sound problems; keys:", judged);
  for (const auto& [piece, n] : keyPieces) std::printf(" %s %d", piece.c_str(), n);
  std::printf("; sets:");
  for (const auto& [set, n] : sets) std::printf(" %s %d", set.c_str(), n);
  std::printf("; with tries %d, complete blocks %d, changed mates %d, duals %d, sacrifice keys %d\n", withTries,
              blocks, changed, duals, sacrifices);
  std::printf("with dead wood %d (pairs %d), frozen men %d, counted tries %d, keys only taking flights %d\n",
              deadWood, deadPairs, frozen, counted, onlyTakes);
  // The new terms are seen, not only their absence.
  EXPECT_GT(deadPairs, 0);
  EXPECT_GT(frozen, 0);
  EXPECT_GT(counted, 0);
  for (const char* piece : {"P", "N", "B", "R", "Q", "K"}) EXPECT_GT(keyPieces[piece], 0) << piece << " keys";
}

}  // namespace
}  // namespace twomover
