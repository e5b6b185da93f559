#pragma once
// A small collection for the library tests: sound problems with and without
// pawns (promotion keys, duals, tries), a position that is not sound, and a
// record that is no board.
#include <string>
#include <vector>

#include "files/collection.h"
#include "quality/themes.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover::testing {

struct FixtureProblem {
  const char* placement;
  const char* key;  // SAN; "" when not sound
};

inline const std::vector<FixtureProblem>& fixtureProblems() {
  static const std::vector<FixtureProblem> problems = {
      {"3B4/8/7K/4k3/3N2Q1/8/8/8", "Bb6"},  // a dual after 1...Kf6, four tries
      {"3B4/8/8/8/6K1/7Q/5k2/8", "Ba5"},
      {"8/8/p3R3/1k6/3B4/2K5/8/8", "Kb3"},
      {"4k3/8/8/8/8/8/8/R3K2R", ""},  // castling squares taken; no mate in two
      {"8/2P5/8/1N6/4K3/1kB5/8/6R1", "c8=Q"},
      {"8/7P/7K/2p5/8/4k3/3N2R1/B7", "h8=Q"},
      {"3B4/6P1/5p2/8/8/3K4/3N1k2/8", "g8=Q"},
  };
  return problems;
}

// The fixture as sadachi.pos in `dir`, the broken record fifth (record 5), so the
// problems are records 1-4 and 6-8.
inline void writeFixtureCollection(const TempDir& dir, const std::string& author = "Computer") {
  std::string bytes;
  const auto& problems = fixtureProblems();
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (i == 4) bytes += std::string(343, '?') + "\r\n";
    bytes += formatProblemRecord(parsePlacement(problems[i].placement), author) + "\r\n";
  }
  dir.write("sadachi.pos", bytes);
}

// Problems showing themes, hand-checked: a black correction (the bishop's moves
// answered by 2.Qc5#, but 1...Bd6 2.Qe4# and 1...Bd4 2.Qe6#, self-blocks), changed
// mates between the quiet try 1.Rd1? and the key (the checks 1.Rc6+? and 1.Rd2+? are
// no phases), changed mates from the set play and a try; and one showing none.
struct ThemedProblem {
  const char* placement;
  std::vector<Theme> themes;
};

inline const std::vector<ThemedProblem>& themedProblems() {
  static const std::vector<ThemedProblem> problems = {
      {"8/4R3/8/2Nkb3/8/4Q3/4K3/8", {Theme::kBlackCorrection, Theme::kTransferredMate}},
      {"1N6/3B4/3R4/8/4p3/KN6/2k1P3/8", {Theme::kChangedMates}},
      {"8/4K3/R6p/5k1B/8/8/6N1/8", {Theme::kChangedMates}},
      {"2R5/3k2P1/6N1/8/8/4K3/7p/7B", {}},
  };
  return problems;
}

// The themed problems as sadachi.pos in `dir`, records 1 to 4.
inline void writeThemedCollection(const TempDir& dir) {
  std::string bytes;
  for (const ThemedProblem& p : themedProblems())
    bytes += formatProblemRecord(parsePlacement(p.placement), "Computer") + "\r\n";
  dir.write("sadachi.pos", bytes);
}

// Problems judged as any mate in two, hand-checked, with a block problem among them:
//   1. 3R4/2N1pk1K/8/n7/8/8/1B6/8, 1.Bg7! (2.Rf8#: the bishop now guards f8 and f6;
//      e8 is the rook's, e6 the knight's, g6, g7 and g8 the king's). 1...e5 and 1...e6
//      give the king e7 against Rf8+ but open the seventh rank: 2.Rd7# (e8 the
//      knight's). The Black knight's moves leave the threat to mate. Try 1.Ne6? but 1...Kxe6!
//   2. 8/3k4/1K3Q2/8/8/4p3/3P4/4B3, 1.Bh4! (2.Qc6#: the bishop now guards d8 and e7
//      through f6). 1...Kc8 2.Qd8#, 1...Ke8 2.Qe7#; 1...e2 and 1...exd2 leave the threat.
//   3. 8/8/8/8/1K1R4/2N3k1/4Q3/8, a checking key: 1.Rg4+! Kh3 2.Qg2#; no threat.
//   4. 3B4/8/8/8/6K1/7Q/5k2/8, the block problem 1.Ba5! of the fixture above.
struct ThreatFixture {
  const char* placement;
  const char* key;                  // its name, "Rg4+"
  std::vector<const char*> threats;  // their names
  std::vector<const char*> defences;
};

inline const std::vector<ThreatFixture>& threatProblems() {
  static const std::vector<ThreatFixture> problems = {
      {"3R4/2N1pk1K/8/n7/8/8/1B6/8", "Bg7", {"Rf8#"}, {"e5", "e6"}},
      {"8/3k4/1K3Q2/8/8/4p3/3P4/4B3", "Bh4", {"Qc6#"}, {"Kc8", "Ke8"}},
      {"8/8/8/8/1K1R4/2N3k1/4Q3/8", "Rg4+", {}, {"Kh3"}},
      {"3B4/8/8/8/6K1/7Q/5k2/8", "Ba5", {}, {"Ke2", "Kg1"}},
  };
  return problems;
}

// The threat fixture as sadachi.pos in `dir`, records 1 to 4.
inline void writeThreatCollection(const TempDir& dir) {
  std::string bytes;
  for (const ThreatFixture& p : threatProblems())
    bytes += formatProblemRecord(parsePlacement(p.placement), "Computer") + "\r\n";
  dir.write("sadachi.pos", bytes);
}

}  // namespace twomover::testing
