// A problem and its images under the board's symmetries are one problem (the collection
// stores one of them): the judgement must give each the same score, merits, themes and
// flaws, and the same play with its squares moved. The mirror left to right always (no
// castling), and with no pawns every symmetry of the board, White still to move. Any
// choice made in the order White's or Black's moves are generated shows here, since an
// image generates its moves in another order.
//
// The problems: the sound fixture, problems composed here (block and threat runs) and
// random sound positions; each judged as a block problem and as any mate in two.
// TWOMOVER_SYMMETRY_PROBLEMS sets how many (fewer under the sanitizers, more for a
// longer look).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "composer/composer_test_support.h"
#include "files/collection_index.h"
#include "quality/judgement.h"
#include "quality/sound_problems.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

struct Problem {
  Board board;
  int minDefences = 0;
  std::string source;
};

// The problems of the fixture to judge; the other sources give fewer (they cost more
// to find), in proportion.
int problemCount() {
  if (const char* n = std::getenv("TWOMOVER_SYMMETRY_PROBLEMS")) return std::max(80, std::atoi(n));
  return 2000;
}

Board imageOf(const Board& b, int symmetry) {
  Board out{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) {
      const ImageSquare q = imageSquare(symmetry, f, r);
      out[q.file][q.row] = b[f][r];
    }
  return out;
}

// Every square in the text ("e7e8q", "a1") moved by the symmetry.
std::string mappedSquares(std::string text, int symmetry) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] >= 'a' && text[i] <= 'h' && text[i + 1] >= '1' && text[i + 1] <= '8') {
      // Rows count from the eighth rank.
      const ImageSquare q = imageSquare(symmetry, text[i] - 'a' + 1, 9 - (text[i + 1] - '0'));
      text[i] = static_cast<char>('a' + q.file - 1);
      text[i + 1] = static_cast<char>('0' + 9 - q.row);
      ++i;
    }
  return text;
}

// A move's coordinates on the image.
std::string mappedMove(const MoveFact& move, int symmetry) {
  return mappedSquares(moveCoordinates(move.move), symmetry);
}

std::string squareText(Square q, int symmetry) { return mappedSquares(squareName(q.file, q.row), symmetry); }

std::string joined(std::vector<std::string> items, bool sorted) {
  if (sorted) std::sort(items.begin(), items.end());
  std::string out;
  for (const std::string& item : items) out += item + ";";
  return out;
}

std::string motifsText(const Motifs& motifs, int symmetry) {
  std::vector<std::string> items = motifs.names();
  for (Square q : motifs.interfered) items.push_back("shuts " + squareText(q, symmetry));
  for (const SelfPin& pin : motifs.selfPins)
    items.push_back("pins " + squareText(pin.pinned, symmetry) + "/" + squareText(pin.pinner, symmetry));
  return joined(items, true);
}

// A Black move with its mates, by squares (the names' disambiguation changes with the
// image), in no order of generation.
std::string lineText(const BlackMoveLine& line, int symmetry) {
  std::vector<std::string> mates;
  for (const MateLine& mate : line.mates)
    mates.push_back(mappedMove(mate.mate, symmetry) + (mate.pure ? "p" : "") +
                    (mate.economical ? "e" : "") + "[" + motifsText(mate.motifs, symmetry) + "]");
  return mappedMove(line.move, symmetry) + ":" + joined(mates, true) + (line.dual ? " dual" : "") +
         (line.minorDual ? " minor" : "") + (line.changed ? " changed" : "") + (line.added ? " added" : "");
}

std::string linesText(const std::vector<BlackMoveLine>& lines, int symmetry) {
  std::vector<std::string> items;
  for (const BlackMoveLine& line : lines) items.push_back(lineText(line, symmetry));
  return joined(items, true);
}

std::string movesText(const std::vector<MoveFact>& moves, int symmetry) {
  std::vector<std::string> items;
  for (const MoveFact& m : moves) items.push_back(mappedMove(m, symmetry));
  return joined(items, true);
}

// The judgement, its squares moved by `symmetry`, one field a line; lists in no
// particular order. Phase names in changedBetween name moves, so only their number is
// compared (the phases themselves are compared as tries).
std::string summary(const Judgement& j, int symmetry) {
  std::ostringstream out;
  out << "score " << j.score << "\nmerits " << joined(j.merits, false) << "\nflaws " << joined(j.flaws, false)
      << "\nthemes ";
  for (Theme t : j.themes) out << themeName(t) << ";";
  out << "\nsound " << j.sound << " keys " << j.keyCount << " key " << mappedMove(j.key, symmetry)
      << "\nblock " << blockKindName(j.block) << " variations " << j.variations << " duals " << j.duals << " minor "
      << j.minorDuals << " changed " << j.changedMates << " added " << j.addedMates << " model " << j.modelMates
      << " force " << j.blackForceDefences << " quietTries " << j.quietTries << "\nflights " << j.flightsBefore << ">"
      << j.flightsAfter << " giving " << j.flightGivingKey << " taking " << j.flightTakingKey << " sacrifice "
      << j.sacrificeKey << " promotion " << j.promotionKey << " king " << j.kingKey << " check " << j.checkingKey
      << " capture " << j.capturingKey << " double " << j.doubleThreat << "\nchangedBetween "
      << j.changedBetween.size() << "\nthreats " << movesText(j.threats, symmetry) << "\nset "
      << linesText(j.setPlay, symmetry) << "\ndefences " << linesText(j.defences, symmetry) << "\nnonDefences "
      << linesText(j.nonDefences, symmetry) << "\n";
  std::vector<std::string> tries;
  for (const TryLine& t : j.tries)
    tries.push_back(mappedMove(t.move, symmetry) + " but " +
                    mappedMove(t.refutation, symmetry) + (t.quiet ? " quiet" : "") + " threats " +
                    movesText(t.threats, symmetry) + " play " + linesText(t.play, symmetry) + " non " +
                    linesText(t.nonDefences, symmetry));
  out << "tries " << joined(tries, true) << "\n";
  return out.str();
}

std::vector<Problem> fixtureProblems(int count) {
  std::ifstream in(std::string(TWOMOVER_TEST_DATA) + "/sound_problems.txt");
  std::vector<Problem> all;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string fen, defences;
    std::getline(fields, fen, '\t');
    std::getline(fields, defences, '\t');
    all.push_back({parseFen(fen), std::atoi(defences.c_str()), "fixture"});
  }
  // Spread over the fixture's material sets, which it holds one after another.
  std::vector<Problem> picked;
  const std::size_t step = std::max<std::size_t>(1, all.size() / static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < all.size() && static_cast<int>(picked.size()) < count; i += step) picked.push_back(all[i]);
  return picked;
}

class CollectingHost : public ComposerHost {
 public:
  bool closeRequested() override { return false; }
  void setLabelText(int, const std::string&) override {}
  void drawBoard(const Board&) override {}
  void sleepMilliseconds(int) override {}
  void problemStored(const StoredProblem& p) override { boards.push_back(p.board); }
  std::vector<Board> boards;
};

// Problems as a composing run stores them: block and threat runs of a few material sets,
// `count` from each run.
std::vector<Problem> composedProblems(int count) {
  const testing::Material sets[] = {
      {"quick", {0, 1, 1, 0, 1}, {0, 0, 0, 0, 0}, 1, 7},
      {"quick black knight", {0, 1, 1, 0, 1}, {0, 1, 0, 0, 0}, 1, 7},
      {"quick rook black bishop", {0, 1, 1, 1, 1}, {0, 0, 1, 0, 0}, 1, 7},
      {"default", {1, 1, 1, 1, 0}, {1, 0, 0, 0, 0}, 1, 7},
  };
  std::vector<Problem> problems;
  const int perRun = std::max(1, count);
  for (const VerdictKind kind : {VerdictKind::kBlock, VerdictKind::kThreat})
    for (const testing::Material& m : sets) {
      testing::TempDir dir;
      auto s = std::make_unique<EngineState>();
      seedRandom(*s, 29);
      testing::applyMaterial(*s, m);
      s->settings.minDefences = 1;
      s->settings.pauseInterval = 1 << 30;
      s->settings.requiredKeyPiece = 0;
      ComposeLimits limits;
      limits.kind = kind;
      limits.anyKeyPiece = true;
      limits.maxProblems = perRun;
      limits.maxPositions = 300'000;
      CollectingHost host;
      testing::composeInto(*s, host, dir.path(), limits);
      for (const Board& b : host.boards) problems.push_back({b, 1, std::string("composed ") + m.name});
    }
  return problems;
}

// Random sound positions as the judgement's reference tests find them, `count` of each
// material.
std::vector<Problem> randomSoundProblems(int count) {
  const testing::Material sets[] = {
      {"light", {1, 1, 0, 1, 0}, {1, 0, 0, 0, 0}, 1, 7},
      {"queen", {0, 1, 0, 0, 1}, {0, 0, 1, 0, 0}, 1, 7},
  };
  auto gen = std::make_unique<EngineState>();
  auto s = testing::newState();
  seedRandom(*gen, 2929);
  std::vector<Problem> problems;
  for (const testing::Material& m : sets) {
    for (const Board& b : testing::soundProblems(*gen, *s, m, count, 20'000'000, true, nullptr, 8))
      problems.push_back({b, 0, std::string("random ") + m.name});
  }
  return problems;
}

// Two tries with one refutation, of which only one changes the play: whichever comes
// first in White's list, the score counts the change.
TEST(QualitySymmetry, TriesWithOneRefutationCountTheSameInEitherOrder) {
  struct Case {
    const char* fen;
    bool anyKey;
    const char* why;
  };
  const Case cases[] = {
      {"2b4K/1R6/N1k5/1p1r4/5P2/6Q1/8/7B w - - 0 1", true, "1.f5? and 1.Qe3? Kxb7!, only 1.Qe3 changes the threat"},
      {"4K3/4N3/1B1kp3/8/8/8/4R3/8 w - - 0 1", false, "1.Kd8? and 1.Kf8? e5!, only 1.Kf8 transfers a mate"},
  };
  auto s = testing::newState();
  for (const Case& c : cases) {
    JudgeOptions options;
    options.kind = c.anyKey ? VerdictKind::kAnyKey : VerdictKind::kBlock;
    s->board = parseFen(c.fen);
    const Judgement j = judgePosition(*s, options);
    s->board = imageOf(parseFen(c.fen), 1);
    const Judgement mirror = judgePosition(*s, options);
    ASSERT_TRUE(j.sound) << c.fen;
    EXPECT_EQ(j.score, mirror.score) << c.fen << ": " << c.why;
    EXPECT_EQ(summary(j, 1), summary(mirror, 0)) << c.fen;
  }
}

TEST(QualitySymmetry, EveryImageOfAProblemIsJudgedAlike) {
  const int count = problemCount();
  std::vector<Problem> problems = fixtureProblems(count);
  const std::size_t fromFixture = problems.size();
  for (std::vector<Problem> more : {composedProblems(count / 80), randomSoundProblems(count / 20)})
    problems.insert(problems.end(), more.begin(), more.end());
  ASSERT_GE(problems.size(), fromFixture + static_cast<std::size_t>(count / 20));

  auto s = testing::newState();
  std::map<std::string, int> judgedBySource;
  int judged = 0, images = 0, mismatches = 0, scoreChanged = 0, mirrorScoreChanged = 0, withPawnsOnly = 0;
  for (const Problem& p : problems)
    for (const bool anyKey : {false, true}) {
      JudgeOptions options;
      options.kind = anyKey ? VerdictKind::kAnyKey : VerdictKind::kBlock;
      options.wordVerdict = false;
      s->minDefences = anyKey ? 0 : p.minDefences;
      s->board = p.board;
      const Judgement j = judgePosition(*s, options);
      if (!j.sound) continue;
      ++judged;
      ++judgedBySource[p.source];
      withPawnsOnly += symmetryCount(p.board) == 2;
      bool scoreDiffers = false;
      for (int symmetry = 1; symmetry < symmetryCount(p.board); ++symmetry) {
        s->board = imageOf(p.board, symmetry);
        const Judgement image = judgePosition(*s, options);
        ++images;
        const std::string expected = summary(j, symmetry), got = summary(image, 0);
        scoreDiffers = scoreDiffers || image.score != j.score;
        mirrorScoreChanged += symmetry == 1 && image.score != j.score;
        if (expected != got && ++mismatches <= 5)
          ADD_FAILURE() << p.source << (anyKey ? ", any key: " : ": ") << boardToFen(p.board) << " and its image " << symmetry << " "
                        << boardToFen(s->board) << "\nexpected:\n"
                        << expected << "image:\n"
                        << got;
      }
      scoreChanged += scoreDiffers;
    }
  EXPECT_EQ(mismatches, 0) << "of " << images << " images";
  EXPECT_EQ(scoreChanged, 0) << "problems whose images score otherwise, of " << judged;
  EXPECT_EQ(mirrorScoreChanged, 0) << "problems whose mirror scores otherwise, of " << judged;
  // The sample must reach both kinds of board and every source.
  EXPECT_GE(judged, static_cast<int>(fromFixture));
  EXPECT_GT(withPawnsOnly, 0);
  EXPECT_LT(withPawnsOnly, judged);
  EXPECT_EQ(judgedBySource.size(), 1u + 4u + 2u);
  std::string sources;
  for (const auto& [source, n] : judgedBySource) sources += " " + source + " " + std::to_string(n) + ";";
  std::printf("%zu problems: %d sound judgements (block and any key; %d with pawns, mirrored only), %d images:%s\n",
              problems.size(), judged, withPawnsOnly, images, sources.c_str());
}

}  // namespace
}  // namespace twomover
