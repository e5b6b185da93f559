#pragma once
// The themes of a problem, decided on its phases and the motifs of their variations
// exactly as docs/terms.md defines them.
#include <cstdint>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quality/motifs.h"
#include "quality/phase_id.h"
#include "rules/search_state.h"

namespace twomover {

enum class Theme : std::uint8_t {
  kBlackCorrection,
  kGrimshaw,
  kNovotny,
  kHalfPin,
  kStarFlight,
  kKingsCross,
  kChangedMates,
  kTransferredMate,
  kReciprocalChange,
  kZagoruiko,
  kCyclicChange,
  kCompleteBlock,
  kMutate,
  // Of threat play only (a problem judged as any mate in two).
  kFleck,
  kDombrovskis,
  kLeGrand,
  kChangedThreat,
};
// Checked against the table of themes (themes.cpp): one row per theme, in this order.
inline constexpr int kThemeCount = 17;

// Where a theme is read: in the play after the key (with the diagram), or between the
// phases (the key against the set play and the tries).
enum class ThemeScope : std::uint8_t { kKeyPlay, kBetweenPhases };

struct Judgement;
struct ThemeFacts;
struct ThemeDistance;
enum class ScoreTerm : std::uint8_t;

// One theme: how it is named, where it is read and what it needs, how the score and
// the database count it, and how it is found.
struct ThemeRow {
  Theme theme;
  const char* name;     // lower case, as options and JSON name it: "grimshaw"
  const char* words;    // as problemists write it: "Grimshaw"
  const char* keyword;  // the problem database's keyword; nullptr: it has none
  ThemeScope scope;
  bool threatPlay;  // it needs a threatening key or try: no block problem shows it
  bool setPlay;     // the set play is one of its phases
  bool motifs;      // it reads the motifs of the mates (interferences, pins)
  // Named among the merits already (the block kinds), not again with the themes.
  bool amongMerits;
  MenNeeds needs;
  ScoreTerm score;  // its row of the score's table
  bool (*shows)(const ThemeFacts&);
  // Steps from showing it (0 exactly when shows holds): what a search toward it climbs.
  ThemeDistance (*distance)(const ThemeFacts&);
};

// Every theme, in the order of Theme.
std::span<const ThemeRow> themeTable();
const ThemeRow& themeRow(Theme theme);

// Whether the theme needs threat play: a threatening key or try (Fleck, Dombrovskis,
// Le Grand, changed threat). A block problem never shows one.
inline bool ofThreatPlay(Theme theme) { return themeRow(theme).threatPlay; }

// The row's name: "black correction", "grimshaw", "king's cross", ...
const char* themeName(Theme theme);

// The theme a user names by its lower-case name ("black correction", "grimshaw";
// any case), or none when no theme has that name.
std::optional<Theme> themeNamed(std::string_view name);
// The motif named so ("self-block", "battery mate"; any case), or none.
std::optional<Motif> motifNamed(std::string_view name);
// Every theme's name in the order of Theme, for messages and menus.
std::vector<std::string> themeNames();

// As problemists write it: the row's words ("Grimshaw", "Le Grand", "half-pin").
const char* themeWords(Theme theme);

// The themes between phases (changed mates, transferred mate, reciprocal change,
// Zagoruiko, cyclic change; of threat play Dombrovskis, Le Grand, changed threat) and
// the phases with changed mates, in the order of Theme.
struct PhaseThemes {
  std::vector<Theme> themes;
  std::vector<std::array<PhaseId, 2>> changedBetween;
};

// Of a sound judgement's play; with countedTriesOnly, the tries the score does not count
// (checks, captures) are left out as phases, and the tries with one refutation stand
// for one phase: a theme between phases shows when it shows between any one try of
// each refutation, so no order of White's moves decides it, and a group's changed
// mates are named once.
PhaseThemes phaseThemes(const Judgement& judgement, bool countedTriesOnly);

// Fills the judgement's themes and changedBetween from its play (sound judgements
// only; the rest is left empty). `diagram` is the judged position.
void judgeThemes(Judgement& judgement, const Board& diagram);

}  // namespace twomover
