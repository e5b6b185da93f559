// The score against a ranking made by hand: problems the project's engineers judged
// as problemists do, from the play alone (before the score was tuned), into five
// tiers. The score must order them nearly as the tiers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "quality/judgement.h"
#include "rules/fen.h"
#include "test_support.h"

namespace twomover {
namespace {

struct JudgedByHand {
  const char* fen;
  int tier;  // 1 best, 5 worst
  const char* why;
};

const JudgedByHand kRanked[] = {
    {"8/4R3/8/2Nkb3/8/4Q3/4K3/8 w - - 0 1", 1, "black correction with two self-blocks, quiet key"},
    {"8/2K5/kp6/3Q4/8/8/8/8 w - - 0 1", 2, "mutate in four men: both set mates changed"},
    {"N7/2pk4/2N5/4K3/8/1B6/8/4Q3 w - - 0 1", 3, "quiet key, three dual-free king variations"},
    {"8/5Q2/8/B7/7n/6RK/4k3/8 w - - 0 1", 3, "quiet key, a knight's defences all met by one model mate"},
    {"6K1/4k3/p7/R4P2/6R1/8/8/4B3 w - - 0 1", 4, "takes three flights; king play only"},
    {"8/8/8/N3p1B1/4k3/K7/Q7/8 w - - 0 1", 4, "takes two flights; one mate for everything"},
    {"2K5/7P/p7/p7/R7/5B2/N1k5/8 w - - 0 1", 4, "promotion key; king play only"},
    {"7R/8/P2K4/5k2/3R4/4p3/8/2B5 w - - 0 1", 4, "takes flights; one mate for both moves"},
    {"8/3Pp1k1/1R4N1/7K/8/8/8/N7 w - - 0 1", 4, "promotion key taking a flight"},
    {"1N6/8/8/3N4/8/1p6/2k1B3/4Q1K1 w - - 0 1", 4, "one mate for both moves"},
    {"8/3kN3/K7/3B4/5Q2/8/8/8 w - - 0 1", 4, "lone king, flight-taking key"},
    {"8/B7/Q7/3k4/N7/8/3K4/8 w - - 0 1", 4, "lone king, one mate"},
    {"8/4N3/3R1B2/8/5kp1/8/4K3/8 w - - 0 1", 4, "takes a flight; one mate, the set mate kept"},
    {"5R2/8/5K1p/7p/6k1/3BR3/5P2/8 w - - 0 1", 4, "king key taking a flight"},
    {"8/8/p3R3/1k6/3B4/2K5/8/8 w - - 0 1", 4, "king key taking a flight, though a5 self-blocks"},
    {"5K2/5Q2/8/6k1/8/7p/6NB/N7 w - - 0 1", 5, "flight-giving key, but a triple dual"},
    {"N3N3/6p1/6k1/8/5B2/4QK2/8/8 w - - 0 1", 5, "dual, flight-taking key"},
    {"N7/7K/3B4/4Nkp1/8/8/Q7/8 w - - 0 1", 5, "triple dual"},
    {"5N2/8/1R5p/6k1/8/4P1K1/8/N7 w - - 0 1", 5, "dual"},
    {"4K3/2p5/3k4/6Q1/8/8/8/B6N w - - 0 1", 5, "dual"},
    {"R7/N4P2/2p1k3/2K5/8/8/8/3B4 w - - 0 1", 5, "promotion key and a dual"},
    {"R7/7P/2pk4/2N5/1K6/8/8/N7 w - - 0 1", 5, "promotion key and a dual"},
    {"8/P1K5/2p5/1k6/3R4/5N2/8/N7 w - - 0 1", 5, "promotion key and a dual"},
    {"8/5B2/N7/4Q3/6k1/8/4K3/8 w - - 0 1", 5, "lone king, king key, two duals"},
};

// Ranks with ties sharing their mean rank.
std::vector<double> ranks(const std::vector<double>& values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> rank(values.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j < order.size() && values[order[j]] == values[order[i]]) ++j;
    for (std::size_t k = i; k < j; ++k) rank[order[k]] = (static_cast<double>(i + j) - 1) / 2;
    i = j;
  }
  return rank;
}

double pearson(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n, mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

TEST(ScoreCalibration, OrdersTheHandRankedProblemsAsTheirTiers) {
  auto s = testing::newState();
  std::vector<double> scores, betterTier;
  std::string table;
  for (const JudgedByHand& p : kRanked) {
    s->board = parseFen(p.fen);
    s->minDefences = 0;
    const Judgement j = judgePosition(*s);
    ASSERT_TRUE(j.sound) << p.fen;
    scores.push_back(j.score);
    betterTier.push_back(-p.tier);
    table += std::to_string(p.tier) + "  " + std::to_string(j.score) + "  " + p.fen + "  (" + p.why + ")\n";
  }
  const double rho = pearson(ranks(scores), ranks(betterTier));
  EXPECT_GE(rho, 0.8) << table;
  // The best tier above every other, the worst below every other.
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (kRanked[i].tier != 1) {
      EXPECT_LT(scores[i], scores[0]) << kRanked[i].fen;
    }
    if (kRanked[i].tier == 5) continue;
    for (std::size_t k = 0; k < scores.size(); ++k) {
      if (kRanked[k].tier == 5) {
        EXPECT_GT(scores[i], scores[k]) << kRanked[i].fen << " vs " << kRanked[k].fen;
      }
    }
  }
  RecordProperty("spearman", std::to_string(rho));
  std::cout << "Spearman's rho " << rho << "\n" << table;
}

// Problems a problemist tiered (1 flawed or empty to 5 tourney-worthy) with the reason,
// one file of this program's problems and one of published ones mixed with composed
// ones; and a third of this program's problems that we tiered ourselves the same way. The score is weighed, not fitted, so each half of a file (every other problem)
// must rank about as well as the whole.
struct TieredFile {
  const char* name;
  double floor;  // Spearman's rho the score reaches on the whole file
};

struct Tiered {
  std::string fen;
  int tier;
  std::string why;
};

std::vector<Tiered> readTiers(const std::string& name) {
  std::ifstream in(std::string(TWOMOVER_TEST_DATA) + "/judged/" + name);
  std::vector<Tiered> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Tiered t;
    std::string tier;
    std::getline(fields, t.fen, '\t');
    std::getline(fields, tier, '\t');
    std::getline(fields, t.why, '\t');
    t.tier = std::atoi(tier.c_str());
    rows.push_back(t);
  }
  return rows;
}

// As the collection judges a stored problem: a block problem, else any mate in two.
Judgement judgedAsStored(SearchState& s, const std::string& fen) {
  s.board = parseFen(fen);
  s.minDefences = 0;
  Judgement j = judgePosition(s);
  if (j.sound) return j;
  s.board = parseFen(fen);
  JudgeOptions anyKey;
  anyKey.kind = VerdictKind::kAnyKey;
  return judgePosition(s, anyKey);
}

double spearman(const std::vector<double>& a, const std::vector<double>& b) { return pearson(ranks(a), ranks(b)); }

TEST(ScoreCalibration, RanksAsAProblemistTiers) {
  auto s = testing::newState();
  for (const TieredFile& file : {TieredFile{"published-and-composed-tiers.tsv", 0.85}, TieredFile{"composed-tiers.tsv", 0.7},
                                 TieredFile{"our-composed-tiers.tsv", 0.6}, TieredFile{"our-improve-tiers.tsv", 0.45}}) {
    SCOPED_TRACE(file.name);
    const std::vector<Tiered> rows = readTiers(file.name);
    ASSERT_GE(rows.size(), 15u);
    std::vector<double> scores, tiers, halfScores[2], halfTiers[2];
    std::string table;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Judgement j = judgedAsStored(*s, rows[i].fen);
      ASSERT_TRUE(j.sound) << rows[i].fen;
      scores.push_back(j.score);
      tiers.push_back(rows[i].tier);
      halfScores[i % 2].push_back(j.score);
      halfTiers[i % 2].push_back(rows[i].tier);
      table += std::to_string(rows[i].tier) + "  " + std::to_string(j.score) + "  " + rows[i].fen + "  (" +
               rows[i].why.substr(0, 80) + ")\n";
    }
    const double rho = spearman(scores, tiers);
    const double half0 = spearman(halfScores[0], halfTiers[0]), half1 = spearman(halfScores[1], halfTiers[1]);
    std::cout << file.name << ": Spearman's rho " << rho << " (halves " << half0 << ", " << half1 << ")\n";
    EXPECT_GE(rho, file.floor) << table;
    EXPECT_GE(std::min(half0, half1), file.floor - 0.15) << table;
    RecordProperty(file.name, std::to_string(rho));
  }
}

}  // namespace
}  // namespace twomover
