// The judgement on hand-made positions, one for each term it names.
#include "quality/judgement.h"

#include <gtest/gtest.h>

#include "quality/judgement_json.h"
#include "quality/score.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

Judgement judge(const std::string& fen, int minDefences = 0) {
  auto s = testing::newState();
  s->board = parseFen(fen);
  s->minDefences = minDefences;
  const Board before = s->board;
  Judgement j = judgePosition(*s);
  EXPECT_EQ(s->board, before) << fen;
  return j;
}

std::string linesText(const std::vector<BlackMoveLine>& lines, bool withUnmated) {
  std::string out;
  for (const BlackMoveLine& line : lines) {
    if (line.mates.empty() && !withUnmated) continue;
    out += moveCoordinates(line.move.move) + ":";
    for (const MateLine& m : line.mates) {
      out += ' ';
      out += moveCoordinates(m.mate.move);
    }
    out += ";";
  }
  return out;
}

TEST(Judgement, TheReadmeExample) {
  const Judgement j = judge("8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1");
  ASSERT_TRUE(j.sound);
  EXPECT_EQ(j.verdict, "sound: 1.Kb3!");
  EXPECT_EQ(moveCoordinates(j.key.move), "c3b3");
  EXPECT_EQ(algebraic(j.key), "Kb3");
  EXPECT_EQ(linesText(j.defences, true), "a6a5: e6b6;b5a5: e6e5;");
  // With Black to move first nothing is mated: a5 and Ka5 leave b4 or c4 open.
  EXPECT_EQ(linesText(j.setPlay, false), "");
  ASSERT_EQ(j.tries.size(), 1u);
  EXPECT_EQ(algebraic(j.tries[0].move), "Rxa6");
  EXPECT_EQ(algebraic(j.tries[0].refutation), "Kxa6");
  EXPECT_EQ(j.flightsBefore, 2);  // a4, a5
  EXPECT_EQ(j.flightsAfter, 1);   // a5
  EXPECT_TRUE(j.flightTakingKey);
  EXPECT_TRUE(j.kingKey);
  EXPECT_FALSE(j.sacrificeKey);
  EXPECT_FALSE(j.promotionKey);
  EXPECT_EQ(j.variations, 2);
  EXPECT_EQ(j.duals, 0);
  EXPECT_EQ(j.addedMates, 2);
  EXPECT_EQ(j.block, BlockKind::kIncompleteBlock);
  // 1...Ka5 2.Re5# is pure (each square once) and needs the bishop for b6: a model
  // mate. After 1...a5 2.Rb6# the rook guards b4 through the king a second time.
  EXPECT_TRUE(j.defences[1].mates[0].model());
  EXPECT_FALSE(j.defences[0].mates[0].pure);
  EXPECT_TRUE(j.defences[0].mates[0].economical);
  EXPECT_EQ(j.modelMates, 1);
  EXPECT_EQ(j.men(), 5);
  EXPECT_TRUE(j.miniature());
}

TEST(Judgement, NotSoundSaysWhyAndKeepsSetPlayAndFlights) {
  const Judgement j = judge("8/8/8/8/7R/p5K1/P6p/6kB w - - 0 1");
  EXPECT_FALSE(j.sound);
  EXPECT_EQ(j.verdict, "rejected: 2 keys (1.Rf4, 1.Bg2)");
  EXPECT_EQ(j.score, 0);
  EXPECT_TRUE(j.defences.empty());
  EXPECT_FALSE(j.setPlay.empty());
  EXPECT_EQ(j.flightsBefore, 2);  // Kf1 and Kxh1: the h2 pawn shuts the rook off h1
}

// The judgement solves the diagram and, for the dead wood, positions without its men;
// the solver's results of the caller's last solve come back as they were, of either kind.
TEST(Judgement, HandsTheSolversResultsBack) {
  for (const VerdictKind kind : {VerdictKind::kBlock, VerdictKind::kAnyKey}) {
    auto s = testing::stateWith("8/8/p3R3/1k6/3B4/2K5/8/8");
    s->keyCount = 7;
    s->foundKey = KeyMove{1, 2, 3, 4};
    s->keyPiece = kKnight;
    const Judgement j = judgePosition(*s, JudgeOptions{.kind = kind});
    EXPECT_TRUE(j.sound);
    EXPECT_TRUE(j.deadWoodJudged);
    EXPECT_EQ(s->keyCount, 7);
    EXPECT_EQ(s->foundKey, (KeyMove{1, 2, 3, 4}));
    EXPECT_EQ(s->keyPiece, kKnight);
  }
}

TEST(Judgement, JsonCarriesTheNamedFields) {
  const nlohmann::json a = judgementJson(judge("8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1"));
  EXPECT_EQ(a["key"], "c3b3");
  EXPECT_EQ(a["keyName"], "Kb3");
  EXPECT_EQ(a["defences"][1]["move"], "b5a5");
  EXPECT_EQ(a["defences"][1]["mates"], nlohmann::json::array({"e6e5"}));
  EXPECT_EQ(a["defences"][1]["modelMates"], nlohmann::json::array({"e6e5"}));
  EXPECT_EQ(a["tries"][0]["move"], "e6a6");
  EXPECT_EQ(a["tries"][0]["refutation"], "b5a6");
  EXPECT_EQ(a["flightsBefore"], 2);
  EXPECT_EQ(a["flightsAfter"], 1);
  EXPECT_EQ(a["modelMates"], 1);
  EXPECT_EQ(a["score"], problemScore(judge("8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1")));
}

// Ke2 Rd6 Bf6 Ne7 / Kf4 Pg4. 1.Kf2? guards e3, f3 and g3 and is refuted by g3+ alone;
// its play is the one other Black move, 1...Ke4 2.Rd4# (the bishop guards d4 and e5,
// the knight f5). 1.Rd4+? leaves the king only Kg3: no play, and no quiet try.
TEST(Judgement, TryPlayIsEveryBlackMoveButTheRefutation) {
  const std::string fen = "8/4N3/3R1B2/8/5kp1/8/4K3/8 w - - 0 1";
  const Judgement j = judge(fen);
  ASSERT_TRUE(j.sound);
  const TryLine* kingTry = nullptr;
  const TryLine* check = nullptr;
  for (const TryLine& t : j.tries) {
    if (algebraic(t.move) == "Kf2") kingTry = &t;
    if (algebraic(t.move) == "Rd4+") check = &t;
  }
  ASSERT_NE(kingTry, nullptr);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(algebraic(kingTry->refutation), "g3+");
  EXPECT_TRUE(kingTry->quiet);
  EXPECT_EQ(linesText(kingTry->play, true), "f4e4: d6d4;");
  EXPECT_FALSE(check->quiet);
  EXPECT_TRUE(check->play.empty());

  const nlohmann::json a = judgementJson(j);
  const nlohmann::json* shown = nullptr;
  for (const nlohmann::json& t : a["tries"])
    if (t["name"] == "Kf2") shown = &t;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ((*shown)["quiet"], true);
  ASSERT_EQ((*shown)["play"].size(), 1u);
  EXPECT_EQ((*shown)["play"][0]["move"], "f4e4");
  EXPECT_EQ((*shown)["play"][0]["mates"], nlohmann::json::array({"d6d4"}));
  EXPECT_EQ((*shown)["play"][0]["mateNames"], nlohmann::json::array({"Rd4#"}));
}

}  // namespace
}  // namespace twomover
