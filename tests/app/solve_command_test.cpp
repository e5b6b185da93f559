#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "app/cli.h"
#include "app/command_runner.h"

namespace twomover {
namespace {

using testing::CommandRun;

CommandRun run(const std::vector<std::string>& args, const std::string& input = "") {
  return testing::runCommand(args, input);
}

const char* kCooked = "8/8/8/8/7R/p5K1/P6p/6kB w - - 0 1";

TEST(SolveCommand, SaysTheVerdictInWords) {
  const CommandRun r = run({"solve", kCooked, "6k1/5ppp/8/8/8/8/8/R5K1", "k7/8/1Q6/8/8/8/8/7K w - - 0 1"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "8/8/8/8/7R/p5K1/P6p/6kB w - - 0 1 rejected: 2 keys (1.Rf4, 1.Bg2)\n"
            "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1 rejected: mate in one (1.Ra8#)\n"
            "k7/8/1Q6/8/8/8/8/7K w - - 0 1 rejected: stalemate in one (1.Qc7)\n");
}

TEST(SolveCommand, JsonHasNullKeyUnlessSound) {
  const CommandRun r = run({"solve", "--json", kCooked});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["fen"], kCooked);
  EXPECT_EQ(j["keyCount"], -100);
  EXPECT_TRUE(j["foundKey"].is_null());
  EXPECT_TRUE(j["keyPiece"].is_null());
  EXPECT_TRUE(j["key"].is_null());
}

// Every verdict in --json has its words and the code of the rule that decides it.
TEST(SolveCommand, JsonGivesEveryVerdictItsWordsAndReason) {
  struct Case {
    std::vector<std::string> options;
    const char* fen;
    const char* reason;
  };
  const Case cases[] = {
      {{}, "8/8/2p5/2R4p/6k1/4B3/7K/8 w - - 0 1", "captureRule"},
      {{}, "k7/2Q5/1K6/8/8/8/8/8 w - - 0 1", "mateInOne"},
      {{}, "k7/8/1Q6/8/8/8/8/7K w - - 0 1", "stalemateInOne"},
      {{}, kCooked, "severalKeys"},
      {{}, "8/p5kP/8/4N1K1/8/8/2R5/8 w - - 0 1", "keyChecks"},
      {{"--min-defences", "2"}, "2B1k3/8/8/8/8/7N/K5Q1/8 w - - 0 1", "tooFewDefences"},
      {{}, "8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1", "sound"},
      {{}, "8/8/8/8/8/8/8/K1k5 w - - 0 1", "noSolution"},
      {{"--explain"}, "8/8/2p5/2R4p/6k1/4B3/7K/8 w - - 0 1", "captureRule"},
      {{"--any-key"}, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "shortMate"},
      {{"--any-key"}, kCooked, "severalKeys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    std::vector<std::string> args = {"solve", "--json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.emplace_back(c.fen);
    const CommandRun r = run(args);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // With --explain the JSON line follows the diagram and the play.
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line) && !line.starts_with("{")) {
    }
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["reason"], c.reason);
    if (c.options.empty()) {
      // The words are those plain `solve` prints.
      EXPECT_EQ(run({"solve", c.fen}).out, std::string(c.fen) + " " + j["verdict"].get<std::string>() + "\n");
    }
  }
}

// The position a problemist calls sound with 1.Kg2! is rejected by the rule against
// captures; --explain shows 1.Kg2 as the key it would be, not as a try.
TEST(SolveCommand, ExplainShowsTheOrdinaryKeyOfAPositionTheCaptureRuleRejects) {
  const CommandRun r = run({"solve", "--explain", "8/8/2p5/2R4p/6k1/4B3/7K/8 w - - 0 1"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.out.find("\nrejected by the rule against captures"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n1.Rxc6? captures\n1...Kh4 2.Rc4#\n1.Kg2! zz\n"), std::string::npos) << r.out;
}

// Men that no game can reach make no position to judge: said so, exit 2.
TEST(SolveCommand, RefusesAnIllegalPosition) {
  struct Case {
    const char* fen;
    const char* why;
  };
  const Case cases[] = {
      {"k7/8/8/8/8/P7/PPPPPPPP/K7 w - - 0 1", "9 White pawns"},
      {"K7/pppppppp/p7/8/8/8/8/k7 w - - 0 1", "9 Black pawns"},
      {"k7/8/8/8/8/8/PPPPPPPP/KRRRNNBB w - - 0 1",
       "3 White rooks and 8 White pawns: more men than promotions could give"},
      {"k7/8/8/8/8/8/PPPPPPPP/KQQRRNNB w - - 0 1",
       "2 White queens and 8 White pawns: more men than promotions could give"},
      {"k7/8/8/8/1NNNNNNN/8/PPPPPPPP/KQ6 w - - 0 1", "17 White men"},
  };
  for (const Case& c : cases) {
    const CommandRun r = run({"solve", c.fen});
    EXPECT_EQ(r.status, kExitBadInput) << c.fen;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "twomover solve: '" + std::string(c.fen) + "': illegal position: " + c.why + "\n");
  }
  // A promoted piece for each pawn missing is a game's position.
  EXPECT_EQ(run({"solve", "k7/8/8/8/8/8/PPPPPPP1/KQQRRNNB w - - 0 1"}).status, kExitOk);
}

TEST(SolveCommand, ReadsStdinAndReportsBadLinesByNumber) {
  const CommandRun r = run({"solve"}, std::string(kCooked) + "\n\n8/8/8/8/8/8/8/8 w - - 0 1\n4k3/8/8/8/8/8/8/4K2R w K - 0 1\n" +
                                   "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1\n");
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.out.find("2 keys"), std::string::npos);
  EXPECT_NE(r.err.find("line 3: bad FEN"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 4: bad FEN"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("castling"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 5: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Black king is in check"), std::string::npos) << r.err;
}

// A zero byte or a control byte in a line is shown in the message, not cut at or
// sent to the terminal.
TEST(SolveCommand, ShowsEveryByteOfABadLine) {
  const CommandRun r = run({"solve"}, std::string("k7/8/8/8/8/8/8/K") + '\0' + "x w - - 0 1\nk7/8/8/8/8/8/8/K7 w\x1b[31m\n");
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_EQ(r.err,
            "twomover solve: line 1: bad FEN 'k7/8/8/8/8/8/8/K\\0x w - - 0 1': unexpected character '\\0' in the "
            "placement\n"
            "twomover solve: line 2: bad FEN 'k7/8/8/8/8/8/8/K7 w\\x1b[31m': side to move must be 'w', not "
            "'w\\x1b[31m'\n");
}

// No line is held longer than a FEN can be: a long line is skipped and reading
// goes on; input with no line end at all (as /dev/zero) ends the reading.
TEST(SolveCommand, OverlongLinesAreRefusedNotHeld) {
  const CommandRun skipped = run({"solve"}, std::string(5000, 'x') + "\n" + kCooked + "\n");
  EXPECT_EQ(skipped.status, kExitBadInput);
  EXPECT_EQ(skipped.err, "twomover solve: line 1: longer than 1000 characters, which no FEN is; skipped\n");
  EXPECT_NE(skipped.out.find("2 keys"), std::string::npos) << skipped.out;

  const CommandRun endless = run({"solve"}, std::string(3 << 20, '\0') + "\n" + kCooked + "\n");
  EXPECT_EQ(endless.status, kExitBadInput);
  EXPECT_NE(endless.err.find("line 1: longer than 1000 characters, which no FEN is; no line end within 1 MiB, "
                             "so reading stops here"),
            std::string::npos)
      << endless.err.substr(0, 300);
  EXPECT_EQ(endless.out, "");
}

TEST(SolveCommand, ExplainShowsDiagramAndEveryMate) {
  const CommandRun r = run({"solve", "--explain", kCooked});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.out.find("1 | . . . . . . k B |"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1.Rf4? zz\n1...Kxh1 2.Rf1#\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1...h1=N+ 2.Rxh1#\n"), std::string::npos) << r.out;
}

// Ke2 Rd6 Bf6 Ne7 / Kf4 Pg4: 1.Kf2? but 1...g3+! leaves 1...Ke4 2.Rd4#, written under the try.
TEST(SolveCommand, ExplainWritesEachTrysPlayUnderIt) {
  const CommandRun r = run({"solve", "--explain", "8/4N3/3R1B2/8/5kp1/8/4K3/8 w - - 0 1"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.out.find("1.Rd2? but 1...Kg3!\n  1...Ke4 2.Rd4#\n  1...g3 2.Rd4#\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1.Kf2? but 1...g3+!\n  1...Ke4 2.Rd4#\n1.Rd3! zz\n"), std::string::npos) << r.out;
}

// Worked out by hand (see tests/solver/general_verdict_test.cpp): a threat problem,
// a cook of two keys, a short mate, a checking key, and a block problem.
const char* kThreat = "8/3k4/1K3Q2/8/8/4p3/3P4/4B3 w - - 0 1";
const char* kTwoKeys = "8/3k4/8/1N6/2Q3K1/8/8/R7 w - - 0 1";
const char* kShortMate = "7k/6pp/8/8/8/8/8/R5K1 w - - 0 1";
const char* kCheckingKey = "8/8/8/8/1K1R4/2N3k1/4Q3/8 w - - 0 1";
const char* kBlock = "8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1";

TEST(SolveCommand, AnyKeyJudgesEveryKindOfKey) {
  const CommandRun r = run({"solve", "--any-key", kThreat, kTwoKeys, kShortMate, kCheckingKey, kBlock});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out, std::string(kThreat) + " sound: 1.Bh4!\n" + kTwoKeys + " rejected: 2 keys (1.Re1, 1.Ra7+)\n" +
                       kShortMate + " rejected: short mate (1.Ra8#)\n" + kCheckingKey + " sound: 1.Rg4+!\n" + kBlock +
                       " sound: 1.Kb3!\n");
}

TEST(SolveCommand, AnyKeyJsonListsKeysAndShortMates) {
  // The promotion key of the last one shows its letter.
  const CommandRun r =
      run({"solve", "--any-key", "--json", kThreat, kTwoKeys, kShortMate, "K7/4P3/8/6p1/8/6k1/8/3B3Q w - - 0 1"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> js;
  for (std::string line; std::getline(lines, line);) js.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(js.size(), 4u);
  EXPECT_EQ(js[0]["keyCount"], 1);
  EXPECT_EQ(js[0]["keys"], nlohmann::json({"e1h4"}));
  EXPECT_EQ(js[0]["key"], "Bh4");
  EXPECT_EQ(js[0]["analysis"]["threats"], nlohmann::json({"f6c6"}));
  EXPECT_EQ(js[1]["keyCount"], 2);
  EXPECT_EQ(js[1]["keys"], nlohmann::json({"a1e1", "a1a7"}));
  EXPECT_TRUE(js[1]["key"].is_null());
  EXPECT_FALSE(js[1].contains("analysis"));
  EXPECT_EQ(js[2]["keyCount"], 1);
  EXPECT_EQ(js[2]["shortMates"], nlohmann::json({"a1a8"}));
  EXPECT_EQ(js[2]["verdict"], "rejected: short mate (1.Ra8#)");
  EXPECT_TRUE(js[2]["key"].is_null());
  EXPECT_EQ(js[3]["keys"], nlohmann::json({"e7e8q"}));
}

TEST(SolveCommand, AnyKeyExplainShowsTheThreatAndOnlyTheDefences) {
  const CommandRun r = run({"solve", "--any-key", "--explain", kThreat, kCheckingKey});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // 1...e2 and 1...exd2 leave the threat to mate: no variations.
  EXPECT_NE(r.out.find("1.Bh4! threat: 2.Qc6#\n1...Kc8 2.Qd8#\n1...Ke8 2.Qe7# (model)\nflights:"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("1.Rg4+!\n1...Kh3 2.Qg2#\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("flaws: checking key"), std::string::npos) << r.out;
  // A checking key makes no block, and its facts say why rather than "no set play".
  EXPECT_NE(r.out.find("variations: 1; no block (the key checks); men: 4+1"), std::string::npos) << r.out;
}

TEST(SolveCommand, AnyKeyExplainPrintsThreateningTriesAsProblemBooksDo) {
  // A Dombrovskis: Kxh3 refutes the try's threat 2.Qh5# and is answered by it after the
  // key. The try's play holds only its defences.
  const CommandRun r = run({"solve", "--any-key", "--explain", "8/8/6Q1/BN2p1n1/6k1/4K2R/6r1/5bR1 w - - 0 1"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.out.find("1.Nd6? threat: 2.Qh5#, 2.Qf5# but 1...Kxh3!\n  1...Rg3+ 2.Rgxg3#\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("1.Be1! threat: 2.Rh4#\n1...Kxh3 2.Qh5#\n1...Rg3+ 2.Rgxg3#\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Dombrovskis, changed threat"), std::string::npos) << r.out;
}

// The threat themes of the hand table (tests/quality/threat_themes_test.cpp), printed
// as problem books print them: the key with its threats, then only the defences.
TEST(SolveCommand, AnyKeyExplainPrintsThreatThemes) {
  struct Case {
    const char* fen;
    const char* play;   // from the try or key line to the facts line
    const char* theme;  // as the merits line names it
  };
  const Case cases[] = {
      // Fleck: Rb3 stops both threats; every other Black move leaves one of them,
      // written after the variation (the separation of the threats).
      {"8/BR3K2/2p5/1b5N/1rk5/Q7/8/8 w - - 0 1",
       "1.Rd7! threat: 2.Qd3#, 2.Rd4#\n1...Rb3 2.Qc5#\n1...Ba6 2.Qd3#\n1...Ba4 2.Qd3#\n1...Ra4 2.Rd4#\n"
       "1...Rb2 2.Rd4#\n1...Rb1 2.Rd4#\n1...c5 2.Qd3#\nflights:",
       "Fleck"},
      // Le Grand: the try's threat answers Kf7 after the key, and its mate of Kf7 is the
      // key's threat.
      {"3R2b1/8/4k3/8/Q6K/8/8/2B5 w - - 0 1",
       "1.Kg5? threat: 2.Qe8# but 1...Ke5!\n  1...Kf7 2.Qd7#\n  1...Bf7 2.Qe4#\n1.Bb2! threat: 2.Qd7#\n"
       "1...Kf7 2.Qe8#\n1...Kf5 2.Qg4#\nflights:",
       "Le Grand"},
      // Grimshaw on c6, against the threat 2.Bd5#.
      {"B7/8/r3k3/8/b3NK2/8/3R3Q/8 w - - 0 1",
       "1.Qh7! threat: 2.Bd5#\n1...Rc6 2.Qd7#\n1...Rd6 2.Rxd6#\n1...Rxa8 2.Rd6#\n1...Ra5 2.Rd6#\n1...Bb3 2.Qd7#\n"
       "1...Bc6 2.Rd6#\nflights:",
       "Grimshaw"},
      // Novotny: each capture on d5 lets a threat through, so no Black move defends;
      // the separation shows which.
      {"b7/8/8/2r2k1K/1Np2N2/4Q3/8/B6R w - - 0 1",
       "1.Nfd5! threat: 2.Ne7#, 2.Qe5#, 2.Rf1#\n1...Bxd5 2.Qe5#\n1...Rxd5 2.Rf1#\n1...c3 2.Rf1#\nflights:", "Novotny"},
  };
  for (const Case& c : cases) {
    const CommandRun r = run({"solve", "--any-key", "--explain", c.fen});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_NE(r.out.find(c.play), std::string::npos) << r.out;
    const std::size_t merits = r.out.find("merits: ");
    ASSERT_NE(merits, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.theme, merits), std::string::npos) << r.out;
  }
}

TEST(SolveCommand, AnyKeyTakesNoLeastNumberOfDefences) {
  const CommandRun r = run({"solve", "--any-key", "--min-defences", "2", kThreat});
  EXPECT_EQ(r.status, kExitBadInput);
}

TEST(SolveCommand, RefusesUnknownOptions) {
  const CommandRun r = run({"solve", "--frobnicate"});
  EXPECT_EQ(r.status, kExitBadInput);
}

}  // namespace
}  // namespace twomover
