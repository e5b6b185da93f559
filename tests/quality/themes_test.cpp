// The themes of a problem on hand-checked sound positions: every theme the judgement
// names, exactly, the phases whose play is changed against the key, and whether the
// key is a sacrifice. Positions that show none of a theme, though they come close, are
// here too: they catch a theme seen where it is not. Each position is also judged by
// the exhaustive reference, which must agree on every field.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "quality/judgement.h"
#include "quality/judgement_dump.h"
#include "quality/reference_judgement.h"
#include "quality/distance_checks.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

struct ThemeCase {
  const char* fen;
  const char* key;             // as the judgement names it
  const char* themes;          // every theme, in the order of Theme; "" for none
  const char* changedBetween;  // each phase changed against the key, in phase order; "" for none
  bool sacrifice;
};

// Mates are named as problemists write them: "Qc5" is the queen that stood on e3
// (followed through the phase's first move) going to c5.
const ThemeCase kCases[] = {
    // Black correction.
    // Ke2 Qe3 Re7 Nc5 / Kd5 Be5; 1.Na6!. Of the bishop's 13 moves, 11 are met by Qc5 alone,
    // Bd6 (self-block) by Qe4 and Bd4 by Qe6. No try changes a mate (Kc4 refutes them all).
    {"8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1", "Na6", "black correction, transferred mate", "", false},
    // Kb7 Qe3 Rg5 Bg8 Pe2 / Kc2 Ba3 Pc3; 1.Rg1!. The bishop's 7 moves: Qc1 (or Qxc1, the
    // same mate) answers 6, Bb2 blocks b2 and is met by Qd3. No tries, no set mates.
    {"6B1/1K6/8/6R1/8/b1p1Q3/2k1P3/8 w - - 0 1", "Rg1", "black correction", "", false},
    // Kh8 Qh5 Rf1 Bg6 Na4 Pf3 / Kd2 Bd1; 1.Qe5!. Qe1 answers 4 of the bishop's 5 moves;
    // Be2 shuts e1 and is met by Qf4/Qc3/Qg5. Transferred: Qe1 answers Ke2 after 1.Qa5+?
    // and Bc2 after the key, where Ke2 is no move. Every try keeps a mate of the key's.
    {"7K/8/6B1/7Q/N7/5P2/3k4/3b1R2 w - - 0 1", "Qe5", "black correction, transferred mate", "", false},

    // Changed mates.
    // Kd8 Qc6 Ne2 Ba1 / Kb4; 1.Nc3! shuts the bishop: Ka5 is met by Bc3 in the set play
    // and after 1.Bb2? and 1.Nc1? (the same bishop to c3), by Qb5 after the key. 1.Nd4?
    // keeps Qb5 beside Bc3: not changed.
    {"3K4/8/2Q5/8/1k6/8/4N3/B7 w - - 0 1", "Nc3", "changed mates", "set play; try 1.Bb2; try 1.Nc1", false},
    // Kh3 Qf7 Rg3 Ba5 / Ke2 Nh4; 1.Qf4!. Ng2 is met by Qf3 before the key and after it:
    // the same queen, the same square, not changed. Only the check 1.Qc4+? changes a mate
    // (Kd1 Rg1 there, Qd2 after the key), and a check is no phase. Transferred all the
    // same: Qf3 answers Nf5 after the key and, in the set play, Nf3 but not Nf5.
    {"8/5Q2/8/B7/7n/6RK/4k3/8 w - - 0 1", "Qf4", "transferred mate", "", false},

    // Zagoruiko.
    // Ke2 Rd6 Bf6 Ne7 / Kf4 Pg4; 1.Rd3!. Rd4 answers Ke4 and g3 in the set play and after
    // the key: the same rook, not changed. After 1.Rc6?, 1.Rb6? and 1.Ra6? (each refuted by
    // Kg3) the rook mates on c4, b4, a4: two moves changed in three phases.
    {"8/4N3/3R1B2/8/5kp1/8/4K3/8 w - - 0 1", "Rd3", "changed mates, transferred mate, zagoruiko", "try 1.Rc6; try 1.Rb6; try 1.Ra6",
     false},
    // Kc3 Qg3 Ra8 Bb7 Nf3 / Kb6; 1.Nd4!. Kb5 and Kc5 are met by Qb4 after 1.Qf4?, and
    // otherwise after the key. The checks 1.Ra6+? and 1.Qg6+? would make the Zagoruiko
    // (and 1.Qc7+? a transferred mate), but a check is no phase.
    {"R7/1B6/1k6/8/8/2K2NQ1/8/8 w - - 0 1", "Nd4", "changed mates", "try 1.Qf4", false},

    // No transferred mate against a check.
    // Ka4 Qe1 Bf4 Ng8 / Kg2; 1.Nf6!. Qf1 answers Kf3 after the key and Kh1 after 1.Qf2+?,
    // where Kf3 is no move (and Kh1 none after the key); but a check is no phase. Kh3
    // keeps Qg3 in every phase.
    {"6N1/8/8/8/K4B2/8/6k1/4Q3 w - - 0 1", "Nf6", "", "", false},

    // Star flight.
    // Ke6 Qd4 Bh2 Nb6 / Kb7; 1.Nc8! gives c8: Ka8 Qa7 (Qe4, Qd5), Ka6 Qb6, Kxc8 Qd7,
    // Kc6 Qd5 (Qb6): four diagonal flights, four different mates. Only the king can take
    // the knight. Every try keeps one of the key's mates for each move.
    {"8/1k6/1N2K3/8/3Q4/8/7B/8 w - - 0 1", "Nc8", "star flight, transferred mate", "", false},
    // Kb5 Qa4 Rf7 Bd3 Nh1 / Kd2; 1.Nf2!: Kc3 Qb4, Kc1 Qc2, Ke3 Qf4, Ke1 Qd1 (Qb4, Qa5).
    // Changed only against the checks 1.Qc2+? (Ke1 Qe2/Qc1/Re7/Rf1) and 1.Rf2+? (Kc3
    // Qc4), which are no phases.
    {"8/5R2/8/1K6/Q7/3B4/3k4/7N w - - 0 1", "Nf2", "star flight, transferred mate", "", false},

    // Complete block.
    // Kb6 Qe7 Bc2 / Kd5: Kc4 and Kd4 are both set-mated by Qc5; 1.Kb5 keeps Kd4 Qc5.
    // Transferred: Qc5 answers Kc4 after 1.Qd6+?, where Kd4 is no move, and Kd4 after the key.
    {"8/4Q3/1K6/3k4/8/8/2B5/8 w - - 0 1", "Kb5", "transferred mate, complete block", "", false},
    // Kc4 Qf3 Bd8 / Ke5: Kd6 and Ke6 are set-mated by Qd5; 1.Kc5 keeps Ke6 Qd5. Qd5 answers
    // Kd6 after 1.Qe4+? (Ke6 no move there) and Ke6 after the key: transferred.
    {"3B4/8/8/4k3/2K5/5Q2/8/8 w - - 0 1", "Kc5", "transferred mate, complete block", "", false},
    // Kc7 Qd5 Pe5 / Ka6 Pb6; 1.e6! waits: Ka7 Qb7/Qa2 and b5 Qa8/Qa2 as in the set play, so
    // no mutate; but 1.Qc5? (Ka7 Qa3) changes (as would the checks 1.Qb5+? and 1.Qd3+?).
    {"8/2K5/kp6/3QP3/8/8/8/8 w - - 0 1", "e6", "changed mates, transferred mate, complete block", "try 1.Qc5",
     false},

    // Mutate.
    // Kc7 Qd5 / Ka6 Pb6: set Ka7 Qb7/Qa2, b5 Qa8/Qa2; after 1.Qe5 both Qa1. Zagoruiko with
    // the set play and a quiet try (1.Qc5?, both Qa3).
    {"8/2K5/kp6/3Q4/8/8/8/8 w - - 0 1", "Qe5", "changed mates, transferred mate, zagoruiko, complete block, mutate",
     "set play; try 1.Kc8; try 1.Kc6; try 1.Qc6; try 1.Qb3; try 1.Qc5; try 1.Qd2", false},

    // Kc7 Qd5 / Ka6 Pb6 Pb7: the blocked pawn b7 changes the set play (Ka7 Qxb7/Qa2, b5 Qa2
    // alone); 1.Qe5 again answers both by Qa1. Transferred: Qa2 answers b5 in the set play
    // and Ka7 after 1.Kc8?, where b5 is no move.
    {"8/1pK5/kp6/3Q4/8/8/8/8 w - - 0 1", "Qe5", "changed mates, transferred mate, zagoruiko, complete block, mutate",
     "set play; try 1.Kc8; try 1.Qb3; try 1.Qc5; try 1.Qd2", false},

    // No reciprocal change against a check.
    // Ke4 Qf7 Be3 Ne2 Nf2 / Kb2; 1.Nc1!: after 1.Bd4+? Kb1 Qb3 and Kc2 Qa2, after the key
    // Kb1 Qa2 and Kc2 Qb3, each the only mate; but a check is no phase. Set Kc2 Qa2.
    {"8/5Q2/8/8/4K3/4B3/1k2NN2/8 w - - 0 1", "Nc1", "changed mates, transferred mate", "set play", false},
    // Reciprocal change.
    // Kb7 Qd1 Rd8 Ba7 Ne4 / Kb4; 1.Nc5!: after 1.Bb6? Kb5 Qb3 and Kc4 Qa4, after the key
    // Kb5 Qa4 and Kc4 Qb3. 1.Rd4+? keeps Qa4 for Ka5 and Kb5: not changed.
    {"3R4/BK6/8/8/1k2N3/8/8/3Q4 w - - 0 1", "Nc5", "changed mates, transferred mate, reciprocal change",
     "set play; try 1.Bb6; try 1.Ka6; try 1.Kb6", false},

    // Close to a cyclic change, but none.
    // Kb5 Qf4 Be6 Bh3 Na1 Pe5 / Kb2; 1.Bhf5!: after 1.Kc5? (Kb1!) Ka3 Qb4, Kxa1 Qc1 and
    // Kc3 Qd4, each alone; after the key Kc3 Qb4 alone, but Ka3 is met by Qc1 and Qb4 and
    // Kxa1 (b1 now the bishop's) by Qd4 and Qc1. The three mates go round with two duals.
    // Transferred: Qd4 answers Kc3 after the try and Kxa1 after the key.
    {"8/8/4B3/1K2P3/5Q2/7B/1k6/N7 w - - 0 1", "Bhf5", "changed mates, transferred mate", "try 1.Kc5", false},

    // Sacrifice keys, and none.
    // Kf8 Qb8 Ba3 Nf1 / Ka2 Pc3; 1.Nd2! can be taken by the pawn (cxd2 Qb2). Transferred by
    // the letter of the definition: Qb2 answers cxd2 after the key and c2 in the set play,
    // where cxd2 is no move.
    {"1Q3K2/8/8/8/8/B1p5/k7/5N2 w - - 0 1", "Nd2", "transferred mate", "", true},
    // Kc6 Qg7 Bh5 Ng5 / Kh4 Pf5; 1.Ne4! can be taken by the pawn (fxe4 Qg4).
    {"8/6Q1/2K5/5pNB/7k/8/8/8 w - - 0 1", "Ne4", "transferred mate", "", true},
    // Kc3 Ra8 Bc7 Nd7 / Kd5 Pc6; 1.Nc5! is offered to the king alone: no sacrifice.
    {"R7/2BN4/2p5/3k4/8/2K5/8/8 w - - 0 1", "Nc5", "", "", false},

    // Close to a star flight, but none.
    // Kc8 Qd1 Rh2 Bf6 Nf8 / Kf7; 1.Nh7!: four diagonal flights, but Ke8 (Qh5, Qd7), Ke6 (Qd7)
    // and Kg6 (Qh5) have only two mates among them.
    {"2K2N2/5k2/5B2/8/8/8/7R/3Q4 w - - 0 1", "Nh7", "changed mates, transferred mate", "try 1.Qd6", false},
    // Kg1 Qe7 Bd8 Nb3 / Kg4; 1.Nd2! takes f3: Kf5 Qe4, Kh5 Qg5, Kh3 Qh4, three diagonal
    // flights only.
    {"3B4/4Q3/8/8/6k1/1N6/8/6K1 w - - 0 1", "Nd2", "changed mates, transferred mate", "try 1.Qf7", false},
};

std::string joinedThemes(const Judgement& j) {
  std::string out;
  for (Theme theme : j.themes) out += (out.empty() ? "" : ", ") + std::string(themeName(theme));
  return out;
}

std::string changedPhases(const Judgement& j) {
  std::string out;
  for (const auto& pair : j.changedBetween) {
    EXPECT_EQ(phaseName(pair[1]), "key 1." + algebraic(j.key));
    out += (out.empty() ? "" : "; ") + phaseName(pair[0]);
  }
  return out;
}

TEST(Themes, EachOnItsHandCheckedPositions) {
  auto s = testing::newState();
  for (const ThemeCase& c : kCases) {
    SCOPED_TRACE(c.fen);
    s->board = parseFen(c.fen);
    s->minDefences = 0;
    const Judgement j = judgePosition(*s);
    ASSERT_TRUE(j.sound) << j.verdict;
    EXPECT_EQ(algebraic(j.key), c.key);
    EXPECT_EQ(joinedThemes(j), c.themes);
    EXPECT_EQ(changedPhases(j), c.changedBetween);
    EXPECT_EQ(j.sacrificeKey, c.sacrifice);
    EXPECT_EQ(testing::judgementDump(j), testing::judgementDump(reference::judge(*s)));
  }
}

// Play written out by hand: what the definitions demand of the phases, without a board
// behind them, where a position would hide which rule decides (the threat table has
// cyclic changes on the board).
Move moveOf(PieceCode mover, int fromFile, int fromRow, int toFile, int toRow) {
  return {fromFile, fromRow, toFile, toRow, mover, mover};
}

BlackMoveLine answered(const Move& black, const Move& mate) {
  BlackMoveLine line;
  line.move.move = black;
  MateLine m;
  m.mate.move = mate;
  line.mates.push_back(m);
  return line;
}

// A Black knight on b8 with three moves; a White queen, rook and knight that mate.
const Move kNa6 = moveOf(-kKnight, 2, 8, 1, 6), kNc6 = moveOf(-kKnight, 2, 8, 3, 6), kNd7 = moveOf(-kKnight, 2, 8, 4, 7);
const Move kQd5 = moveOf(kQueen, 4, 1, 4, 5), kRa5 = moveOf(kRook, 1, 1, 1, 5), kNe5 = moveOf(kKnight, 6, 3, 5, 5);

Judgement setPlayAndKey(const std::array<Move, 3>& setMates, const std::array<Move, 3>& keyMates) {
  Judgement j;
  j.sound = true;
  j.keyCount = 1;
  j.key.move = moveOf(kBishop, 8, 1, 7, 2);  // moves no man that mates
  const Move black[3] = {kNa6, kNc6, kNd7};
  for (int i = 0; i < 3; ++i) {
    j.setPlay.push_back(answered(black[i], setMates[i]));
    j.defences.push_back(answered(black[i], keyMates[i]));
  }
  return j;
}

bool showsTheme(const PhaseThemes& found, Theme theme) {
  return std::find(found.themes.begin(), found.themes.end(), theme) != found.themes.end();
}

TEST(Themes, CyclicChangeOnPlayWrittenOut) {
  // Set play a-A, b-B, c-C; after the key a-B, b-C, c-A: the three mates rotate.
  const PhaseThemes cyclic = phaseThemes(setPlayAndKey({kQd5, kRa5, kNe5}, {kRa5, kNe5, kQd5}), false);
  EXPECT_TRUE(showsTheme(cyclic, Theme::kCyclicChange));
  EXPECT_FALSE(showsTheme(cyclic, Theme::kReciprocalChange));
  // Two mates change places and the third stays: reciprocal, not cyclic.
  const PhaseThemes reciprocal = phaseThemes(setPlayAndKey({kQd5, kRa5, kNe5}, {kRa5, kQd5, kNe5}), false);
  EXPECT_TRUE(showsTheme(reciprocal, Theme::kReciprocalChange));
  EXPECT_FALSE(showsTheme(reciprocal, Theme::kCyclicChange));
  // The rotation with a second mate after one move: "alone" fails, no cycle.
  Judgement blurred = setPlayAndKey({kQd5, kRa5, kNe5}, {kRa5, kNe5, kQd5});
  blurred.defences[0].mates.push_back(blurred.defences[1].mates[0]);
  EXPECT_FALSE(showsTheme(phaseThemes(blurred, false), Theme::kCyclicChange));
  // The key piece, followed through the key, mates on e4 from g2 as it would from h1:
  // the same mate, so the three still rotate.
  const Move bishopBefore = moveOf(kBishop, 8, 1, 5, 4), bishopAfter = moveOf(kBishop, 7, 2, 5, 4);
  const PhaseThemes followed =
      phaseThemes(setPlayAndKey({bishopBefore, kRa5, kNe5}, {kRa5, kNe5, bishopAfter}), false);
  EXPECT_TRUE(showsTheme(followed, Theme::kCyclicChange));
}

TEST(Themes, APawnPromotedByTheFirstMoveMatesAsThePieceItBecame) {
  // The try 1.h8=R and the key 1.h8=Q; Kd7 is answered by the new piece going to e8.
  const auto changedAgainstTry = [](PieceCode tryPiece, PieceCode keyPiece) {
    Judgement j;
    j.sound = true;
    j.keyCount = 1;
    j.key.move = {8, 2, 8, 1, kPawn, keyPiece};
    TryLine t;
    t.move.move = {8, 2, 8, 1, kPawn, tryPiece};
    t.quiet = true;
    const Move kd7 = moveOf(-kKing, 4, 1, 4, 2);
    t.play.push_back(answered(kd7, moveOf(tryPiece, 8, 1, 5, 1)));
    j.tries.push_back(t);
    j.defences.push_back(answered(kd7, moveOf(keyPiece, 8, 1, 5, 1)));
    return phaseThemes(j, false).changedBetween.size() == 1;
  };
  // Re8# and Qe8#: the same pawn, but a different mate.
  EXPECT_TRUE(changedAgainstTry(kRook, kQueen));
  // A queen to e8 in both: the same mate.
  EXPECT_FALSE(changedAgainstTry(kQueen, kQueen));
}

TEST(Themes, KingsCrossOnPlayWrittenOut) {
  Board diagram{};
  diagram[5][5] = -kKing;
  diagram[1][1] = kKing;
  const auto crossWith = [&](const std::array<Move, 4>& mates) {
    Judgement j;
    j.sound = true;
    j.keyCount = 1;
    j.key.move = moveOf(kBishop, 8, 1, 7, 2);
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
      j.defences.push_back(answered(moveOf(-kKing, 5, 5, 5 + steps[i][0], 5 + steps[i][1]), mates[i]));
    judgeThemes(j, diagram);
    return std::find(j.themes.begin(), j.themes.end(), Theme::kKingsCross) != j.themes.end();
  };
  const Move kQh5 = moveOf(kQueen, 4, 1, 8, 5);
  EXPECT_TRUE(crossWith({kQd5, kRa5, kNe5, kQh5}));
  // Two flights answered by one mate: no cross.
  EXPECT_FALSE(crossWith({kQd5, kRa5, kNe5, kQd5}));
}

TEST(Themes, DistanceIsZeroExactlyWhereTheThemeShows) {
  auto s = testing::newState();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fen);
    s->board = parseFen(c.fen);
    const Judgement j = judgePosition(*s, {});
    ASSERT_TRUE(j.sound) << j.verdict;
    testing::expectDistanceZeroExactlyWhereShown(j, s->board);
  }
}

}  // namespace
}  // namespace twomover
