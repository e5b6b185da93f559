// Hunts for sound problems that show themes: random positions of the given material,
// placed as the composer places them, kept when sound, optionally thinned as the
// composer thins them, judged, and printed one line each when they show a theme (or
// the theme, motif or key asked for). Ends with how often each was found, so that it
// also measures what a material yields.
//
//   theme_hunt [--settings FILE] [--material QRNbp] [--seed N] [--positions N]
//              [--seconds S] [--economy] [--threats] [--want NAME]... [--zone Z] [--min-defences N]
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "composer/economy.h"
#include "composer/engine_state.h"
#include "composer/random_position.h"
#include "files/file_io.h"
#include "files/settings.h"
#include "quality/judgement.h"
#include "rules/fen.h"
#include "solver/general_verdict.h"
#include "solver/solver.h"

namespace twomover {
namespace {

// The count each letter of --material adds to: capitals White, small letters Black.
SettingsNumberField countOf(char letter) {
  switch (letter) {
    case 'P': return &MaterialSettings::whitePawnCount;
    case 'N': return &MaterialSettings::whiteKnightCount;
    case 'B': return &MaterialSettings::whiteBishopCount;
    case 'R': return &MaterialSettings::whiteRookCount;
    case 'Q': return &MaterialSettings::whiteQueenCount;
    case 'p': return &MaterialSettings::blackPawnCount;
    case 'n': return &MaterialSettings::blackKnightCount;
    case 'b': return &MaterialSettings::blackBishopCount;
    case 'r': return &MaterialSettings::blackRookCount;
    case 'q': return &MaterialSettings::blackQueenCount;
    default: return nullptr;
  }
}

// What a sound problem shows, by the names the judgement uses: its themes, the motifs
// of its play after the key, and its strong keys.
std::set<std::string> shownBy(const Judgement& j) {
  std::set<std::string> shown;
  for (Theme theme : j.themes) shown.insert(themeName(theme));
  for (const BlackMoveLine& line : j.defences)
    for (const MateLine& mate : line.mates)
      for (const std::string& motif : mate.motifs.names()) shown.insert(motif);
  if (j.sacrificeKey) shown.insert("sacrifice key");
  if (j.flightGivingKey) shown.insert("flight-giving key");
  if (j.quietTries > 0) shown.insert("quiet try");
  return shown;
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

struct Options {
  std::string settingsFile;
  std::string material;
  std::uint64_t seed = 1;
  std::int64_t positions = 0;
  double seconds = 0;
  bool economy = false;
  bool threats = false;  // sound threat two-movers with a quiet key, not block problems
  std::vector<std::string> wanted;
  int zone = -1;
  int minDefences = -1;
};

int hunt(const Options& o) {
  auto state = std::make_unique<EngineState>();
  MaterialSettings& settings = state->settings;
  if (!o.settingsFile.empty()) {
    const std::optional<std::string> bytes = readFileIfPresent(o.settingsFile, kMaxSettingsBytes);
    if (!bytes) {
      std::cerr << "theme_hunt: no file " << o.settingsFile << "\n";
      return 2;
    }
    settings = parseMaterialSettings(*bytes);
  } else {
    settings = parseMaterialSettings(defaultSettingsText());
  }
  if (!o.material.empty()) {
    for (int line = 1; line <= kSettingsLineCount; ++line)
      if (std::string_view(settingsFieldName(line)).ends_with("Count")) settings.*settingsNumberField(line) = 0;
    for (char letter : o.material) {
      const SettingsNumberField count = countOf(letter);
      if (count == nullptr) {
        std::cerr << "theme_hunt: '" << letter << "' in --material is none of P N B R Q p n b r q\n";
        return 2;
      }
      ++(settings.*count);
    }
  }
  if (o.zone >= 0) {
    settings.blackKingZone = o.zone;
    settings.blackKingSpan = blackKingSpanOf(o.zone);
  }
  if (o.minDefences >= 0) settings.minDefences = o.minDefences;
  const std::vector<std::string> faults = validateMaterialSettings(settings);
  if (!faults.empty()) {
    for (const std::string& fault : faults) std::cerr << "theme_hunt: " << fault << "\n";
    return 2;
  }
  for (const std::string& name : o.wanted) {
    const bool known = name == "sacrifice key" || name == "flight-giving key" || name == "quiet try" ||
                       themeNamed(name) || motifNamed(name);
    if (!known) {
      std::cerr << "theme_hunt: --want " << name << " names no theme, motif or key\n";
      return 2;
    }
  }
  if (o.positions <= 0 && o.seconds <= 0) {
    std::cerr << "theme_hunt: give --positions or --seconds\n";
    return 2;
  }

  seedRandom(*state, o.seed);
  SearchState& s = state->search;
  s.minDefences = settings.minDefences;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

  std::int64_t tried = 0, sound = 0, withThemes = 0, printed = 0;
  std::map<std::string, std::int64_t> found;  // sound problems showing each theme, motif or key
  std::set<std::string> seen;
  for (;;) {
    if (o.positions > 0 && tried >= o.positions) break;
    if (o.seconds > 0 && (tried & 15) == 0 && elapsed() >= o.seconds) break;
    clearBoard(*state);
    placeRandomPosition(*state);
    ++tried;
    if (s.inCheck != 0) continue;
    if (o.threats) {
      ThreatProblem problem;
      if (!isSoundThreatProblem(s, problem)) continue;
    } else if (!isSoundProblem(s)) {
      continue;
    }
    if (!o.threats && settings.requiredKeyPiece != 0 && s.keyPiece != settings.requiredKeyPiece) continue;
    if (o.economy && !o.threats) {
      const KeyMove key = s.foundKey;
      const std::int32_t keyPiece = s.keyPiece;
      // Twice, as the composer thins: a man kept the first time may go once others have.
      economisePosition(s, VerdictKind::kBlock, key, keyPiece);
      economisePosition(s, VerdictKind::kBlock, key, keyPiece);
      if (s.keyCount != 1 || s.keyPiece != keyPiece) continue;
    }
    ++sound;
    JudgeOptions judging;
    judging.kind = o.threats ? VerdictKind::kAnyKey : VerdictKind::kBlock;
    const Judgement j = judgePosition(s, judging);
    if (!j.sound) continue;
    const std::set<std::string> shown = shownBy(j);
    for (const std::string& name : shown) ++found[name];
    withThemes += !j.themes.empty();

    bool wanted = o.wanted.empty() ? !j.themes.empty() : false;
    for (const std::string& name : o.wanted) wanted = wanted || shown.count(name) > 0;
    const std::string fen = boardToFen(s.board);
    if (!wanted || !seen.insert(fen).second) continue;
    ++printed;
    std::vector<std::string> themes, between;
    for (Theme theme : j.themes) themes.emplace_back(themeName(theme));
    for (const auto& pair : j.changedBetween) between.push_back(phaseName(pair[0]));
    std::vector<std::string> extra;
    for (const std::string& name : o.wanted)
      if (shown.count(name) > 0) extra.push_back(name);
    std::printf("%s\t1.%s!\tthemes: %s\tchanged vs: %s\tshows: %s\tdefences %zu, black force %d, variations %d, "
                "tries %zu (quiet %d), changed %d, duals %d, men %d, score %d\n",
                fen.c_str(), algebraic(j.key).c_str(), themes.empty() ? "-" : joined(themes, ", ").c_str(),
                between.empty() ? "-" : joined(between, "; ").c_str(),
                extra.empty() ? "-" : joined(extra, ", ").c_str(), j.defences.size(), j.blackForceDefences,
                j.variations, j.tries.size(), j.quietTries, j.changedMates, j.duals, j.men(), j.score);
    std::fflush(stdout);
  }

  const double seconds = elapsed();
  std::printf("# positions tried %lld, sound %lld, with a theme %lld, printed %lld (distinct), %.1f s\n",
              static_cast<long long>(tried), static_cast<long long>(sound), static_cast<long long>(withThemes),
              static_cast<long long>(printed), seconds);
  std::printf("# rates: %.0f positions/s, %.3f sound/s\n", tried / seconds, sound / seconds);
  for (int i = 0; i < kThemeCount; ++i) {
    const std::string name = themeName(static_cast<Theme>(i));
    const std::int64_t n = found.count(name) ? found.at(name) : 0;
    std::printf("# theme %-18s %8lld  (%.1f per hour)\n", name.c_str(), static_cast<long long>(n), n * 3600.0 / seconds);
  }
  for (const char* name : {"sacrifice key", "flight-giving key", "quiet try"}) {
    const std::int64_t n = found.count(name) ? found.at(name) : 0;
    std::printf("# key   %-18s %8lld\n", name, static_cast<long long>(n));
  }
  for (int i = 0; i < kMotifCount; ++i) {
    const std::string name = motifName(static_cast<Motif>(i));
    const std::int64_t n = found.count(name) ? found.at(name) : 0;
    std::printf("# motif %-18s %8lld\n", name.c_str(), static_cast<long long>(n));
  }
  return 0;
}

}  // namespace
}  // namespace twomover

int main(int argc, char** argv) {
  twomover::Options o;
  CLI::App app{"theme_hunt: random sound two-movers of a material, judged; prints those that show themes."};
  app.add_option("--settings", o.settingsFile, "A settings file (the sixteen lines of set_figure.txt)");
  app.add_option("--material", o.material,
                 "The men besides the kings, e.g. QRNbp: capitals White, small letters Black (replaces the "
                 "counts of the settings)");
  app.add_option("--seed", o.seed, "Seed of the random positions");
  app.add_option("--positions", o.positions, "Stop after so many positions");
  app.add_option("--seconds", o.seconds, "Stop after so many seconds");
  app.add_flag("--economy", o.economy, "Thin each sound problem as the composer does before judging it");
  app.add_flag("--threats", o.threats,
               "Hunt sound threat two-movers with a quiet key (judged as any mate in two) instead of block problems");
  app.add_option("--want", o.wanted,
                 "Print the problems that show this theme, motif, 'sacrifice key', 'flight-giving key' or "
                 "'quiet try' (repeatable); by default those with any theme");
  app.add_option("--zone", o.zone, "The Black king's zone, 0 to 3 (replaces the settings' line 12)");
  app.add_option("--min-defences", o.minDefences, "The least number of defences (replaces line 16)");
  CLI11_PARSE(app, argc, argv);
  try {
    return twomover::hunt(o);
  } catch (const std::exception& e) {
    std::cerr << "theme_hunt: " << e.what() << "\n";
    return 1;
  }
}
