// The motifs of one variation on hand-checked positions: a Black move, one of its
// mates, and every motif the pair shows, with the pieces an interference shuts off and
// the men a self-pin pins. The positions need not be sound: the set play has motifs
// too. Each position is also judged by the exhaustive reference, which must agree on
// every field.
#include <gtest/gtest.h>

#include <set>

#include "quality/judgement.h"
#include "quality/judgement_dump.h"
#include "quality/judgement_json.h"
#include "quality/reference_judgement.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

struct MotifCase {
  const char* fen;
  const char* phase;   // "set play" or "key" (the play after the key)
  const char* black;   // the Black move, as the judgement names it
  const char* mate;    // one of its mates
  const char* motifs;  // all the pair's motifs, in the order of their names; "" for none
  const char* pieces;  // interfered pieces ("shuts f3") and self-pins ("pins d4/a1"), sorted
};

const MotifCase kCases[] = {
    // Ke2 Qe3 Re7 Nc5 / Kd5 Be5; 1.Na6! (the issue's black correction). 1...Bd6 2.Qe4#:
    // with the bishop off d6 the king could go there (the queen on e4, the rook on the
    // e-file and the knight on a6 all miss d6): a self-block. 1...Bd4 2.Qe6#: d4 is free
    // once the bishop is gone (the queen on e6 does not see d4). No other Black line piece
    // stands behind d6 or d4, so no interference.
    {"8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1", "key", "Bd6", "Qe4#", "self-block", ""},
    {"8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1", "key", "Bd4", "Qe6#", "self-block", ""},
    // 1...Bf4 goes away from the king: f4 is not beside d5, so no self-block; nothing else.
    {"8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1", "key", "Bf4", "Qc5#", "", ""},
    {"8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1", "key", "Kc4", "Qd3#", "flight move", ""},
    // Ke2 Rd6 Bf6 Ne7 / Kf4 Pg4. 1...g3 2.Rd4# in the set play and after 1.Rd3 alike:
    // with the pawn off g3 the king could step there (no White man reaches g3).
    {"8/4N3/3R1B2/8/5kp1/8/4K3/8 w - - 0 1", "set play", "g3", "Rd4#", "self-block", ""},
    {"8/4N3/3R1B2/8/5kp1/8/4K3/8 w - - 0 1", "key", "g3", "Rd4#", "self-block", ""},
    {"8/4N3/3R1B2/8/5kp1/8/4K3/8 w - - 0 1", "key", "Ke4", "Rd4#", "flight move", ""},
    // Kf7 Qb3 Rb8 / Ka7 Bf3 Pa4 Pe5, Black to move. 1...e4 shuts the bishop's diagonal
    // f3-b7: after 2.Qb7# the bishop, were e4 empty, could take on b7 through e4, so the
    // mate is an interference. 2.Qb6# mates as well, and there the bishop could do
    // nothing (b6 is on the other colour): no motif. e4 is not beside the king.
    {"1R6/k4K2/8/4p3/p7/1Q3b2/8/8 w - - 0 1", "set play", "e4", "Qb7#", "interference", "shuts f3"},
    {"1R6/k4K2/8/4p3/p7/1Q3b2/8/8 w - - 0 1", "set play", "e4", "Qb6#", "", ""},
    // Kf1 Qe5 Rb5 / Ka7 Bf7 Pb4 Pd3. 1...b3 2.Qa1#: the bishop, were b3 empty, would
    // interpose on a2. 1...Bg6 2.Qa1#: the bishop leaves the diagonal itself, and no
    // other line piece is shut off: no motif.
    {"8/k4b2/8/1R2Q3/1p6/3p4/8/5K2 w - - 0 1", "set play", "b3", "Qa1#", "interference", "shuts f7"},
    {"8/k4b2/8/1R2Q3/1p6/3p4/8/5K2 w - - 0 1", "set play", "Bg6", "Qa1#", "", ""},
    // Kg2 Qc2 Bb3 / Ka1 Rb2 Pc7. The rook on b2 pins the queen to the king along the
    // second rank; 1...Rb1 leaves the rank, and the queen mates from a2 (guarded by the
    // bishop): an unpin. After 1...Ra2 the queen is still pinned (it takes along the
    // line): no unpin.
    {"8/2p5/8/8/8/1B6/1rQ3K1/k7 w - - 0 1", "set play", "Rb1", "Qa2#", "unpin", ""},
    {"8/2p5/8/8/8/1B6/1rQ3K1/k7 w - - 0 1", "set play", "Ra2", "Qxa2#", "", ""},
    // Kd8 Qd3 Bg1 / Kc6 Rd2 Pg2. The rook pins the queen on the d-file; 1...Rc2 leaves
    // it and 2.Qd7# follows (the king guards d7, the bishop b6 and c5).
    {"3K4/8/2k5/8/8/3Q4/3r2p1/6B1 w - - 0 1", "set play", "Rc2", "Qd7#", "unpin", ""},
    // Kg6 Qa5 Nd4 Ba1 / Kh8 Rd8. 1...Rxd4 puts the rook on the long diagonal between
    // the bishop and the king (it was off it before): 2.Qd8# and 2.Qa8# mate on the
    // eighth rank, which the rook could cover from d8 were the bishop gone: self-pins.
    {"3r3k/8/6K1/Q7/3N4/8/8/B7 w - - 0 1", "set play", "Rxd4", "Qd8#", "self-pin", "pins d4/a1"},
    {"3r3k/8/6K1/Q7/3N4/8/8/B7 w - - 0 1", "set play", "Rxd4", "Qa8#", "self-pin", "pins d4/a1"},
    {"3r3k/8/6K1/Q7/3N4/8/8/B7 w - - 0 1", "set play", "Kg8", "Qxd8#", "flight move", ""},
    // Kc3 Qc2 Rc8 Rf4 Bb2 / Kd6 Pe5; 1.Qf5!. 1...Kd5 steps onto the fifth rank, where the
    // pawn e5 now stands alone between the king and the queen: 2.Rd4# is mate because the
    // pawn may not take the rook (a self-pin by the king's own move). 2.Qd7# mates too,
    // and there the pawn could do nothing: only the flight move.
    {"2R5/8/3k4/4p3/5R2/2K5/1BQ5/8 w - - 0 1", "key", "Kd5", "Rd4#", "self-pin, flight move", "pins e5/f5"},
    {"2R5/8/3k4/4p3/5R2/2K5/1BQ5/8 w - - 0 1", "key", "Kd5", "Qd7#", "flight move", ""},
    // Ke5 Qf7 Rd4 Pe7 / Kc6; 1.Rb4!. After 1...Kc7 the pawn e7 stands between the queen
    // and the king on the seventh rank; 2.e8=Q# takes it off the line and the queen
    // mates: a battery mate. After 1...Kd7 the new queen checks as well (double check).
    // 1...Kc5 2.Qc4#: the queen itself checks, from no battery.
    {"8/4PQ2/2k5/4K3/3R4/8/8/8 w - - 0 1", "key", "Kc7", "e8=Q#", "battery mate, flight move", ""},
    {"8/4PQ2/2k5/4K3/3R4/8/8/8 w - - 0 1", "key", "Kd7", "e8=Q#", "battery mate, flight move", ""},
    {"8/4PQ2/2k5/4K3/3R4/8/8/8 w - - 0 1", "key", "Kc5", "Qc4#", "flight move", ""},
    // Kb1 Rd8 Nc8 Bg1 / Ka8 Ph5. 1...h4 2.Nd6#: the knight leaves the eighth rank and the
    // rook behind it mates (the knight guards b7, the bishop a7).
    {"k1NR4/8/8/7p/8/8/8/1K4B1 w - - 0 1", "set play", "h4", "Nd6#", "battery mate", ""},
    // Ke8 Rh8 Nb7 Be4 / Kb8 Pa7. 1...Ka8 2.Kd7#: the White king is the front man.
    {"1k2K2R/pN6/8/8/4B3/8/8/8 w - - 0 1", "set play", "Ka8", "Kd7#", "battery mate, flight move", ""},
    // Ke2 Qb8 Nd6 / Ka5 Bc6 Ph7. 1...Bb5+ checks the White king; 2.Qxb5# answers it
    // (the knight guards b5). 1...Bd5 does not check: 2.Qb5# shows no motif.
    {"1Q6/7p/2bN4/k7/8/8/4K3/8 w - - 0 1", "set play", "Bb5+", "Qxb5#", "cross-check", ""},
    {"1Q6/7p/2bN4/k7/8/8/4K3/8 w - - 0 1", "set play", "Bd5", "Qb5#", "", ""},
    // Ka3 Rb3 Be4 / Ka1 Pb2 Pd5. 1...b1=N+ checks; 2.Rxb1# (the bishop guards b1, the
    // king a2 and b2). 1...b1=Q gives no check: the same mate shows nothing.
    {"8/8/8/3p4/4B3/KR6/1p6/k7 w - - 0 1", "set play", "b1=N+", "Rxb1#", "cross-check", ""},
    {"8/8/8/3p4/4B3/KR6/1p6/k7 w - - 0 1", "set play", "b1=Q", "Rxb1#", "", ""},
};

const std::vector<BlackMoveLine>& phaseLines(const Judgement& j, const std::string& phase) {
  return phase == "key" ? j.defences : j.setPlay;
}

std::string joinedNames(const Motifs& motifs) {
  std::string out;
  for (const std::string& name : motifs.names()) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// The pieces part of the dump: "shuts f3", "pins d4/a1".
std::string pieces(const Motifs& motifs) {
  const std::string dump = testing::motifsDump(motifs);
  std::string out;
  for (std::size_t start = 0; start < dump.size();) {
    const std::size_t end = std::min(dump.find(',', start), dump.size());
    const std::string item = dump.substr(start, end - start);
    if (item.rfind("shuts ", 0) == 0 || item.rfind("pins ", 0) == 0) out += (out.empty() ? "" : ", ") + item;
    start = end + 1;
  }
  return out;
}

TEST(Motifs, EachOnItsHandCheckedPositions) {
  auto s = testing::newState();
  std::set<std::string> judged;
  for (const MotifCase& c : kCases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.phase + " 1..." + c.black + " 2." + c.mate);
    s->board = parseFen(c.fen);
    s->minDefences = 0;
    const Judgement j = judgePosition(*s);
    if (std::string(c.phase) == "key") {
      ASSERT_TRUE(j.sound) << j.verdict;
    }
    const BlackMoveLine* line = nullptr;
    for (const BlackMoveLine& l : phaseLines(j, c.phase))
      if (algebraic(l.move) == c.black) line = &l;
    ASSERT_NE(line, nullptr);
    const MateLine* mate = nullptr;
    for (const MateLine& m : line->mates)
      if (algebraic(m.mate) == c.mate) mate = &m;
    ASSERT_NE(mate, nullptr);
    EXPECT_EQ(joinedNames(mate->motifs), c.motifs);
    EXPECT_EQ(pieces(mate->motifs), c.pieces);
    if (judged.insert(c.fen).second) {
      EXPECT_EQ(testing::judgementDump(j), testing::judgementDump(reference::judge(*s)));
    }
  }
}

TEST(Motifs, JsonGivesEachMatesMotifsByItsMove) {
  auto s = testing::newState();
  s->board = parseFen("8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1");
  const nlohmann::json a = judgementJson(judgePosition(*s));
  const nlohmann::json* bd6 = nullptr;
  for (const nlohmann::json& d : a["defences"])
    if (d["name"] == "Bd6") bd6 = &d;
  ASSERT_NE(bd6, nullptr);
  EXPECT_EQ((*bd6)["motifs"], nlohmann::json({{"e3e4", {"self-block"}}}));
  EXPECT_EQ(a["defences"][0]["motifs"], nlohmann::json({{"e3c5", {"flight move"}}}));  // 1...Kc6 2.Qc5#
}

}  // namespace
}  // namespace twomover
