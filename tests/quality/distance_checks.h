#pragma once
// The distance to each theme and motif on a judged position: 0 exactly where the
// judgement shows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "quality/judgement.h"
#include "quality/theme_distance.h"

namespace twomover::testing {

inline void expectDistanceZeroExactlyWhereShown(const Judgement& j, const Board& diagram) {
  for (int t = 0; t < kThemeCount; ++t) {
    const Theme theme = static_cast<Theme>(t);
    const bool shown = std::find(j.themes.begin(), j.themes.end(), theme) != j.themes.end();
    EXPECT_EQ(themeDistance(j, diagram, theme).steps == 0, shown) << themeName(theme);
  }
  for (int m = 0; m < kMotifCount; ++m) {
    const Motif motif = static_cast<Motif>(m);
    bool shown = false;
    for (const BlackMoveLine& line : j.defences)
      for (const MateLine& mate : line.mates) shown = shown || mate.motifs.has(motif);
    EXPECT_EQ(motifDistance(j, diagram, motif).steps == 0, shown) << motifName(motif);
  }
}

}  // namespace twomover::testing
