// The themes of threat play on hand-checked sound threat two-movers, judged as any mate
// in two: the key's threats, double threat, Fleck, Dombrovskis, Le Grand, changed threat,
// Grimshaw against a threat, Novotny, half-pin, a king's cross after a checking key, a
// cyclic change, and the try play read in the threat sense. Positions with a double
// threat that is no Fleck, and with threatening tries that change nothing, catch a theme
// seen where it is not.
#include <gtest/gtest.h>

#include <string>

#include "quality/judgement.h"
#include "quality/distance_checks.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

struct ThreatCase {
  const char* fen;
  const char* key;
  const char* threats;  // the key's, as named
  const char* themes;   // every theme, in the order of Theme
  bool doubleThreat;
  const char* flaws;
};

const ThreatCase kCases[] = {
    // Fleck. Kf7 Qa3 Rb7 Ba7 Nh5 / Kc4 Rb4 Bb5 Pc6; 1.Rd7! threatens Qd3# and Rd4#. The
    // bishop's moves and c5 (shutting a7-d4) leave Qd3# alone, the rook's moves along
    // the fourth rank and file leave Rd4# alone; only Rb3 stops both: 2.Qc5#.
    {"8/BR3K2/2p5/1b5N/1rk5/Q7/8/8 w - - 0 1", "Rd7", "Qd3#, Rd4#", "fleck", true, "flight-taking key"},
    // Ka4 Qf7 Rd6 Bc5 Ne5 Nh8 / Kc3 Rd3 Bb4 Pd7; 1.Qf2! threatens Bxb4# and Rxd3#. The
    // bishop's moves leave Rxd3# alone; the rook's moves along the third rank and Rd5,
    // Rxd6, Rd1 leave Bxb4# alone (Rxd3 is gone). Rd4 and Rd2 stop both: Bxd4#, Qxd2#
    // (Qb3# in the set play).
    {"7N/3p1Q2/3R4/2B1N3/Kb6/2kr4/8/8 w - - 0 1", "Qf2", "Bxb4#, Rxd3#", "changed mates, fleck", true,
     "flight-taking key"},

    // Dombrovskis. Ke3 Qg6 Rg1 Rh3 Ba5 Nb5 / Kg4 Rg2 Bf1 Ng5 Pe5; 1.Nd6? threatens Qh5#
    // (and Qf5#) and Kxh3 refutes it; after 1.Be1! (threat Rh4#) Kxh3 is met by Qh5#.
    {"8/8/6Q1/BN2p1n1/6k1/4K2R/6r1/5bR1 w - - 0 1", "Be1", "Rh4#", "dombrovskis, changed threat", false, ""},
    // Kg4 Qg8 Ra6 Ra3 Bd4 Ne3 / Ke4 Rb5 Bf2 Na7 Pg5; 1.Bc5? threatens Re6# among others:
    // Rb3 shuts the rook on a3 from d3 and stops it. After 1.Qc4! Rb3 is met by Re6#.
    // The key threatens six mates, and no Black move leaves exactly one of several: a
    // double threat, a flaw.
    {"6Q1/n7/R7/1r4p1/3Bk1K1/R3N3/5b2/8 w - - 0 1", "Qc4", "Qd3#, Bb2#, Ba1#, Bf6#, Bg7#, Bh8#",
     "dombrovskis, changed threat", true, "flight-taking key, double threat"},

    // Le Grand. Kh4 Qa4 Rd8 Bc1 / Ke6 Bg8; 1.Kg5? threatens Qe8# and answers Kf7 by Qd7#
    // (Ke5 refutes); 1.Bb2! threatens Qd7# and answers Kf7 by Qe8#: threat and mate change
    // places. Kf7 stops the try's threat and is met by it after the key: Dombrovskis too.
    {"3R2b1/8/4k3/8/Q6K/8/8/2B5 w - - 0 1", "Bb2", "Qd7#", "changed mates, dombrovskis, le grand, changed threat",
     false, "flight-taking key"},

    // Grimshaw against a threat. Kf4 Qh2 Rd2 Ba8 Ne4 / Ke6 Ra6 Ba4; 1.Qh7! threatens Bd5#.
    // Rc6 shuts the bishop from d7: Qd7#; Bc6 shuts the rook from d6: Rd6#. The rook's
    // other defences (Rd6, Rxa8, Ra5) are met by the rook on d6 and Bb3 by Qd7#: the
    // rook's three moves, one corrected, make a black correction as well.
    {"B7/8/r3k3/8/b3NK2/8/3R3Q/8 w - - 0 1", "Qh7", "Bd5#", "black correction, grimshaw", false,
     "flight-taking key"},

    // Novotny. Kh5 Qe3 Rh1 Ba1 Nb4 Nf4 / Kf5 Rc5 Ba8 Pc4; 1.Nfd5! shuts the rook from e5
    // and the bishop from f3 (and threatens Ne7#). Rxd5 stops Qe5# and Ne7#, but the rook
    // on d5 shuts the bishop from f3: Rf1#. Bxd5 stops Rf1# and Ne7#, but the bishop on d5
    // shuts the rook from e5: Qe5#. Every Black move lets a threat through: no defence.
    {"b7/8/8/2r2k1K/1Np2N2/4Q3/8/B6R w - - 0 1", "Nfd5", "Ne7#, Qe5#, Rf1#", "novotny, transferred mate, changed threat",
     true, "man idle after the key, double threat, no defence"},
    // Kc1 Qe2 Rb5 Bg4 Nd1 Nf6 / Kd4 Rh5 Bh7 Pb7; 1.Bf5! shuts the rook from d5 and the
    // bishop from e4. Rxf5 shuts the bishop: Qe4#; Bxf5 shuts the rook: Rd5#.
    {"8/1p5b/5N2/1R5r/3k2B1/8/4Q3/2KN4 w - - 0 1", "Bf5", "Rd5#, Qd3#, Qg4#, Qe4#",
     "novotny, transferred mate, changed threat", true, "double threat, no defence"},

    // Half-pin. Kg2 Qg7 Ra4 Bh6 Ne3 Pe2 / Ke4 Bc4 Nd4; the bishop and the knight stand
    // between the king and the rook. 1.Qg5! (2.Qf4#): Bxe2 pins the knight, which can no
    // longer take on f5: Qf5#; Nxe2 and Ne6 pin the bishop, which can no longer take on d5:
    // Qd5#. The bishop's other moves and the knight's others let Qf4# through.
    {"8/6Q1/7B/8/R1bnk3/4N3/4P1K1/8 w - - 0 1", "Qg5", "Qf4#", "half-pin, changed mates, transferred mate", false, ""},
    // Kd2 Qf3 Re3 Bh8 Ne1 Pd3 / Kd4 Re5 Nf6; the rook and the knight stand between the
    // king and the bishop. 1.Qc6! (2.Qc4#, 2.Nc2#, 2.Nf3#): Rxe3 pins the knight, which can
    // no longer cover d5: Qd6#; Ne4+ pins the rook, which can no longer take on e4: Rxe4#.
    // Its tries all check or capture: no phase to change against.
    {"7B/8/5n2/4r3/3k4/3PRQ2/3K4/4N3 w - - 0 1", "Qc6", "Qc4#, Nc2#, Nf3#", "half-pin", true,
     "flight-taking key, double threat"},

    // Kc7 Qh1 Rh3 Bd2 Nd6 / Kc5 Rc1 Ba1 Pf4; 1.Qe4! threatens Bb4#. Bc3 shuts the rook
    // from c4: Qc4#; Rc3 (closing d2-b4) shuts the bishop from e5: Rh5#. The rook's
    // defences Rb1 and Rc4 are met by Qc4#, its Rc3 by Rh5#: a black correction too.
    {"8/2K5/3N4/2k5/5p2/7R/3B4/b1r4Q w - - 0 1", "Qe4", "Bb4#", "black correction, grimshaw", false,
     "flight-taking key"},

    // Cyclic change (Lacny). Kh8 Qd5 Ra2 Rb4 Bg3 Bh5 Nf3 Nf4 Ph2 / Ke3 Qa4 Ra3 Ba6 Nd7 Ng1
    // Ng4 Pc2 Pc4; 1.Nd2! threatens Nf1#. Set play: Nxh2 (opening h5-f3) Qd4#, c1=Q
    // (opening the second rank to e2) Ng2#, c3 (opening the fourth rank to e4) Qe4#. After
    // the key Nxh2 (guarding f1) Ng2#, now that h5-e2 is open; c1=Q (guarding f1) Qe4#,
    // the rook a2 guarding d2; c3 (opening a6-f1) Qd4#, the rook b4 guarding d4, and Re4+
    // is met by Qxe4. Each the only mate; the set mates fail after the key: Qd4 Kxd4,
    // Ng2 Ke2, Qe4 Kxd2.
    {"7K/3n4/b7/3Q3B/qRp2Nn1/r3kNB1/R1p4P/6n1 w - - 0 1", "Nd2", "Nf1#",
     "changed mates, transferred mate, cyclic change, changed threat", false, ""},
    // Between the set play and a try. Ka3 Qd5 Ra4 Rb2 Bg3 Bh5 Nf3 Nf4 / Ke3 Ra8 Bb5 Nd7 Ng4
    // Pc2 Pc4: set Nh2 Qd4#, c1=Q Ng2#, c3 Qe4#; after 1.Nd2? Nh2 Ng2#, c1=Q Qe4#, c3 Qd4#
    // (the rook a4, pinned by a8, guards d4 but cannot go to e4), refuted by Rxa4+. The
    // key 1.Rb3+ checks.
    {"r7/3n4/8/1b1Q3B/R1p2Nn1/K3kNB1/1Rp5/8 w - - 0 1", "Rb3+", "", "changed mates, transferred mate, cyclic change",
     false, "checking key, man idle after the key"},

    // King's cross after a checking key (no threat: a check threatens nothing). Kg6 Qg2
    // Rd3 Bc4 Be3 Ne1 Ne4 Ne7 Pb4 / Kb7 Bc5; 1.Nxc5+! opens the queen's diagonal (double
    // check) and leaves the king a7, b8, b6 and c7: Ka7 Nd7# (the bishop's discovered
    // check), Kb8 Na6#, Kb6 Ne6#, Kc7 Qb7#, each with a dual; a different mate can still
    // be picked for each flight.
    {"8/1k2N3/6K1/2b5/1PB1N3/3RB3/6Q1/4N3 w - - 0 1", "Nxc5+", "", "king's cross", false,
     "checking key, capturing key, flight-taking key, 4 duals"},
    // Kh8 Qc5 Qg1 Rf4 Rg5 Bd4 Bh1 Na7 Nd6 / Ke7 Nf5 Nf8; 1.Nxf5+!: Ke8 Qe7#, Kd7 Qc8#,
    // Kf7 Ng7#, Ke6 Qd5# (Kd8 is a fifth flight, diagonal).
    {"5n1K/N3k3/3N4/2Q2nR1/3B1R2/8/8/6QB w - - 0 1", "Nxf5+", "", "king's cross", false,
     "checking key, capturing key, 4 duals"},

    // One threat, checking tries only: no threat theme (a check threatens nothing), and
    // no changed mates (a check is no phase). Kb6 Qf6 Be1 Pd2 / Kd7 Pe3; 1.Bh4! threat Qc6#.
    {"8/3k4/1K3Q2/8/8/4p3/3P4/4B3 w - - 0 1", "Bh4", "Qc6#", "", false, ""},
};

std::string joined(const std::vector<MoveFact>& moves) {
  std::string out;
  for (const MoveFact& m : moves) out += (out.empty() ? "" : ", ") + algebraic(m);
  return out;
}

std::string joinedThemes(const Judgement& j) {
  std::string out;
  for (Theme theme : j.themes) out += (out.empty() ? "" : ", ") + std::string(themeName(theme));
  return out;
}

// The flaws of the key, the threats and the duals; those of the construction (dead
// wood, frozen men, Black force, repeated mates) have a table of their own.
std::string joinedFlaws(const Judgement& j) {
  std::string out;
  for (const std::string& flaw : j.flaws) {
    const bool construction = flaw == "dead wood" || flaw.ends_with("frozen man") || flaw.ends_with("frozen men") ||
                              flaw == "lone king in effect" || flaw == "no Black force" ||
                              flaw.ends_with("repeated mate") || flaw.ends_with("repeated mates");
    if (!construction) out += (out.empty() ? "" : ", ") + flaw;
  }
  return out;
}

TEST(ThreatThemes, EachOnItsHandCheckedPositions) {
  auto s = testing::newState();
  for (const ThreatCase& c : kCases) {
    SCOPED_TRACE(c.fen);
    s->board = parseFen(c.fen);
    const Judgement j = judgePosition(*s, JudgeOptions{.kind = VerdictKind::kAnyKey});
    ASSERT_TRUE(j.sound) << j.verdict;
    EXPECT_EQ(algebraic(j.key), c.key);
    EXPECT_EQ(joined(j.threats), c.threats);
    EXPECT_EQ(joinedThemes(j), c.themes);
    EXPECT_EQ(j.doubleThreat, c.doubleThreat);
    EXPECT_EQ(joinedFlaws(j), c.flaws);
  }
}

TEST(ThreatThemes, DistanceIsZeroExactlyWhereTheThemeShows) {
  auto s = testing::newState();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fen);
    s->board = parseFen(c.fen);
    const Judgement j = judgePosition(*s, JudgeOptions{.kind = VerdictKind::kAnyKey});
    ASSERT_TRUE(j.sound) << j.verdict;
    testing::expectDistanceZeroExactlyWhereShown(j, s->board);
  }
}

}  // namespace
}  // namespace twomover
