#pragma once
// The themes of a problem, decided on its phases and the motifs of their variations
// exactly as docs/terms.md defines them.
#include <cstdint>
#include <array>
#include <optional>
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
inline constexpr int kThemeCount = 17;

// Whether the theme needs threat play: a threatening key or try (Fleck, Dombrovskis,
// Le Grand, changed threat). A block problem never shows one.
inline bool ofThreatPlay(Theme theme) { return theme >= Theme::kFleck; }

// "black correction", "grimshaw", "novotny", "half-pin", "star flight", "king's cross",
// "changed mates", "transferred mate", "reciprocal change", "zagoruiko",
// "cyclic change", "complete block", "mutate", "fleck", "dombrovskis", "le grand",
// "changed threat".
const char* themeName(Theme theme);

// The theme a user names by its lower-case name ("black correction", "grimshaw";
// any case), or none when no theme has that name.
std::optional<Theme> themeNamed(std::string_view name);
// The motif named so ("self-block", "battery mate"; any case), or none.
std::optional<Motif> motifNamed(std::string_view name);
// Every theme's name in the order of Theme, for messages and menus.
std::vector<std::string> themeNames();

// As problemists write it: "Grimshaw", "Novotny", "Zagoruiko", "Fleck", "Dombrovskis",
// "Le Grand", the rest as themeName.
const char* themeWords(Theme theme);

struct Judgement;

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
