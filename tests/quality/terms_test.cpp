// One hand-checked position for each term of the judgement; the comment beside each
// says why the term holds there. Every case is also judged by the exhaustive reference,
// which must agree on every field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "quality/judgement.h"
#include "quality/judgement_dump.h"
#include "quality/reference_judgement.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

const BlackMoveLine& defence(const Judgement& j, const std::string& name) {
  for (const BlackMoveLine& line : j.defences)
    if (algebraic(line.move) == name) return line;
  throw std::runtime_error("no defence " + name);
}
const BlackMoveLine& setMove(const Judgement& j, const std::string& name) {
  for (const BlackMoveLine& line : j.setPlay)
    if (algebraic(line.move) == name) return line;
  throw std::runtime_error("no set move " + name);
}
std::string mateNames(const BlackMoveLine& line) {
  std::string out;
  for (const MateLine& m : line.mates) {
    if (!out.empty()) out += ' ';
    out += algebraic(m.mate);
  }
  return out;
}
const MateLine& mate(const BlackMoveLine& line, const std::string& name) {
  for (const MateLine& m : line.mates)
    if (algebraic(m.mate) == name) return m;
  throw std::runtime_error("no mate " + name);
}

struct TermCase {
  const char* term;
  const char* fen;
  std::function<void(const Judgement&)> check;
};

const TermCase kCases[] = {
    // Kf8 Nh8 Bh6 Qc4 / Ke5. 1.Ke7 leaves only Kf5, and both Qe6 and Qf4 mate.
    {"dual", "5K1N/8/7B/4k3/2Q5/8/8/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(mateNames(defence(j, "Kf5")), "Qe6# Qf4#");
       EXPECT_TRUE(defence(j, "Kf5").dual);
       EXPECT_FALSE(defence(j, "Kf5").minorDual);
       EXPECT_EQ(j.duals, 1);
       EXPECT_FALSE(j.dualFree());
     }},
    // Kb4 Nb5 Bb3 Rh7 Pe7 / Kd7. After 1.Bd5 Kc8 the pawn mates as a queen or a rook.
    {"minor dual", "8/3kP2R/8/1N6/1K6/1B6/8/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(algebraic(j.key), "Bd5");
       EXPECT_EQ(mateNames(defence(j, "Kc8")), "e8=R# e8=Q#");
       EXPECT_TRUE(defence(j, "Kc8").minorDual);
       EXPECT_FALSE(defence(j, "Kc8").dual);
       EXPECT_EQ(j.minorDuals, 1);
       EXPECT_EQ(j.duals, 0);
     }},
    // Kh8 Rc5 Pg4 / Kg6 Pg5. Set: 1...Kh6 2.Rc6#; after 1.Rf5 it is 2.Rf6#, a model mate
    // (each square once, the rook is needed). 1.Rc6+? is refuted by Kf7 alone.
    {"changed mate, model mate, try, flight-taking key", "7K/8/6k1/2R3p1/6P1/8/8/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(mateNames(setMove(j, "Kh6")), "Rc6#");
       EXPECT_EQ(mateNames(defence(j, "Kh6")), "Rf6#");
       EXPECT_TRUE(defence(j, "Kh6").changed);
       EXPECT_FALSE(defence(j, "Kh6").added);
       EXPECT_EQ(j.changedMates, 1);
       EXPECT_TRUE(mate(defence(j, "Kh6"), "Rf6#").model());
       EXPECT_EQ(j.modelMates, 1);
       ASSERT_FALSE(j.tries.empty());
       EXPECT_EQ(algebraic(j.tries[0].move), "Rc6+");
       EXPECT_EQ(algebraic(j.tries[0].refutation), "Kf7");
       EXPECT_EQ(j.flightsBefore, 3);  // Kf6, Kf7, Kh6
       EXPECT_EQ(j.flightsAfter, 1);   // Kh6
       EXPECT_TRUE(j.flightTakingKey);
     }},
    // Kc3 Re6 Bd4 / Kb5 Pa6. Neither a5 nor Ka5 is set-mated; 1.Kb3 adds both mates.
    // 2.Rb6# after a5 needs the bishop (b6) but the rook guards b4 through the king a
    // second time beside the king: economical, not pure.
    {"added mate, economical but not pure", "8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_TRUE(defence(j, "a5").added);
       EXPECT_TRUE(defence(j, "Ka5").added);
       EXPECT_EQ(j.addedMates, 2);
       EXPECT_TRUE(mate(defence(j, "a5"), "Rb6#").economical);
       EXPECT_FALSE(mate(defence(j, "a5"), "Rb6#").pure);
       EXPECT_EQ(j.block, BlockKind::kIncompleteBlock);
     }},
    // Kb6 Qe7 Bc2 / Kd5. Both Black moves of the diagram, Kc4 and Kd4, are met by Qc5#;
    // 1.Kb5 takes c4 and keeps Kd4 Qc5#.
    {"complete block", "8/4Q3/1K6/3k4/8/8/2B5/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(mateNames(setMove(j, "Kc4")), "Qc5#");
       EXPECT_EQ(mateNames(setMove(j, "Kd4")), "Qc5#");
       EXPECT_EQ(algebraic(j.key), "Kb5");
       EXPECT_EQ(mateNames(defence(j, "Kd4")), "Qc5#");
       EXPECT_EQ(j.block, BlockKind::kCompleteBlock);
       EXPECT_EQ(j.changedMates, 0);
     }},
    // Kc7 Qd5 / Ka6 Pb6. Both Black moves of the diagram are set-mated: 1...Ka7 2.Qb7# (or
    // Qa2#), 1...b5 2.Qa8# (or Qa2#). 1.Qe5 keeps the block and changes both: 2.Qa1#.
    {"mutate", "8/2K5/kp6/3Q4/8/8/8/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(mateNames(setMove(j, "Ka7")), "Qb7# Qa2#");
       EXPECT_EQ(mateNames(setMove(j, "b5")), "Qa8# Qa2#");
       EXPECT_EQ(algebraic(j.key), "Qe5");
       EXPECT_EQ(mateNames(defence(j, "Ka7")), "Qa1#");
       EXPECT_EQ(mateNames(defence(j, "b5")), "Qa1#");
       EXPECT_TRUE(defence(j, "Ka7").changed);
       EXPECT_TRUE(defence(j, "b5").changed);
       EXPECT_EQ(j.changedMates, 2);
       EXPECT_EQ(j.block, BlockKind::kMutate);
     }},
    // Kb7 Qc6 Bd8 Nb2 / Kb4 Pa4. Flights a3 and b3; 1.Bf6 frees a5 as well.
    {"flight-giving key", "3B4/1K6/2Q5/8/pk6/8/1N6/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(algebraic(j.key), "Bf6");
       EXPECT_EQ(j.flightsBefore, 2);
       EXPECT_EQ(j.flightsAfter, 3);
       EXPECT_TRUE(j.flightGivingKey);
       EXPECT_FALSE(j.flightTakingKey);
     }},
    // Kc3 Ra8 Bc7 Nd7 / Kd5 Pc6. 1.Nc5 offers the knight to the king alone: 1...Kxc5
    // 2.Ra5#. A capture by the king is a flight, not a sacrifice.
    {"no sacrifice when only the king can take", "R7/2BN4/2p5/3k4/8/2K5/8/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(algebraic(j.key), "Nc5");
       EXPECT_FALSE(j.sacrificeKey);
       EXPECT_EQ(mateNames(defence(j, "Kxc5")), "Ra5#");
     }},
    // Kd7 Nc5 Qd3 Bg1 / Kb4. After 1.Kc6 Ka5 2.Qc3# every square is denied once, but
    // the bishop behind the knight does nothing: pure, not economical.
    {"pure but not economical", "8/3K4/8/2N5/1k6/3Q4/8/6B1 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(algebraic(j.key), "Kc6");
       EXPECT_TRUE(mate(defence(j, "Ka5"), "Qc3#").pure);
       EXPECT_FALSE(mate(defence(j, "Ka5"), "Qc3#").economical);
       EXPECT_EQ(j.modelMates, 0);
     }},
    // Kc4 Qc7 Nh7 / Ka3 Pa2. After 1.Qg7 each promotion on a1 is taken with mate.
    {"promotion defence", "8/2Q4N/8/8/2K5/k7/p7/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(algebraic(j.key), "Qg7");
       for (const char* promotion : {"a1=N", "a1=B", "a1=R", "a1=Q"})
         EXPECT_EQ(mateNames(defence(j, promotion)), "Qxa1#") << promotion;
       EXPECT_EQ(moveCoordinates(defence(j, "a1=Q").move.move), "a2a1q");
       EXPECT_EQ(j.variations, 2);  // Ka4 Qa7#, and the four promotions answered alike
     }},
    // Ka4 Rb7 Qh5 Bb2 Pe2 / Ke6 Pd4. 1.e4 lets the d-pawn take en passant, which the
    // diagram (no en passant) never allows; it takes the key pawn, so the key is a
    // sacrifice, and 2.Qe5# follows, the bishop guarding e5 through d4 now empty.
    {"en-passant defence", "8/1R6/4k3/7Q/K2p4/8/1B2P3/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(algebraic(j.key), "e4");
       EXPECT_EQ(moveCoordinates(j.key.move), "e2e4");
       const BlackMoveLine& ep = defence(j, "dxe3 e.p.");
       EXPECT_EQ(moveCoordinates(ep.move.move), "d4e3");
       EXPECT_EQ(mateNames(ep), "Qe5#");
       EXPECT_TRUE(ep.added);
       EXPECT_TRUE(j.sacrificeKey);
       EXPECT_TRUE(defence(j, "d3").dual);
     }},
    // Kc1 Ra2 Qh2 Bg3 Nh1 Pb6 / Ke3 Pb7, 1.Ra4. The pawn b7 has no move in the diagram
    // nor after the key (b6 stands before it, a6 and c6 hold nothing to take): frozen,
    // and the king is alone in effect. Taken off, it changes no play: dead wood, and with
    // it gone the pawn b6 as well (b6 alone is none: b7 would then move).
    {"frozen man, lone king in effect, dead wood", "8/1p6/1P6/8/8/4k1B1/R6Q/2K4N w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(algebraic(j.key), "Ra4");
       ASSERT_EQ(j.frozenMen.size(), 1u);
       EXPECT_EQ(squareName(j.frozenMen[0].file, j.frozenMen[0].row), "b7");
       EXPECT_TRUE(j.loneKingInEffect());
       EXPECT_FALSE(j.loneKing());
       EXPECT_EQ(j.blackForceMates, 0);
       ASSERT_EQ(j.deadWood.singles.size(), 1u);
       EXPECT_EQ(deadManName(j.deadWood.singles[0]), "bPb7");
     }},
    // Ke2 Qe3 Re7 Nc5 / Kd5 Be5, 1.Na6. The bishop's 13 moves are piece defences, met by
    // three mates: Qc5 (11 of them), Qe4 (Bd6) and Qe6 (Bd4): Black force 3. Qc5 answers
    // Kc6 and Kd6 too, moves of another man: a repeated mate.
    {"piece defences, Black force in mates, repeated mate", "8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(j.pieceDefences, 13);
       EXPECT_EQ(j.blackForceMates, 3);
       EXPECT_EQ(j.repeatedMates, 1);
       EXPECT_EQ(mateNames(defence(j, "Kc6")), "Qc5#");
     }},
    // Kf4 Qe1 Bc8 / Kh2 Pg2, 1.Bb7. g1=Q and g1=R are met by Qh4, g1=N by Qg3, g1=B by
    // both: Qh4 answers most (three), and the knight promotion stops it. A pawn's choices:
    // a promotion choice, no black correction.
    {"promotion choice", "2B5/8/8/8/5K2/8/6pk/4Q3 w - - 0 1",
     [](const Judgement& j) {
       EXPECT_EQ(mateNames(defence(j, "g1=N")), "Qg3#");
       EXPECT_EQ(mateNames(defence(j, "g1=Q")), "Qh4#");
       EXPECT_TRUE(j.promotionChoice);
       EXPECT_TRUE(std::find(j.themes.begin(), j.themes.end(), Theme::kBlackCorrection) == j.themes.end());
       EXPECT_EQ(j.blackForceMates, 2);
       EXPECT_EQ(j.repeatedMates, 1);  // Qg3 answers Kh3 as well
     }},
};

TEST(JudgementTerms, EachTermOnItsPosition) {
  auto s = testing::newState();
  for (const TermCase& c : kCases) {
    SCOPED_TRACE(std::string(c.term) + ": " + c.fen);
    s->board = parseFen(c.fen);
    s->minDefences = 0;
    const Judgement j = judgePosition(*s);
    ASSERT_TRUE(j.sound) << j.verdict;
    c.check(j);
    EXPECT_EQ(testing::judgementDump(j), testing::judgementDump(reference::judge(*s)));
  }
}

}  // namespace
}  // namespace twomover
